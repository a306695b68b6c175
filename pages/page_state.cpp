// Where the state app/ handed down to the pages is found.
#include "pages/page_state.h"

namespace zq {

namespace {

PageState* pageState = nullptr;

}  // namespace

void SharePageState(PageState* state) { pageState = state; }

PageState& Pages() { return *pageState; }

}  // namespace zq
