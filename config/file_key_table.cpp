// The key table's lookups: a key by its name, a value's field in a record, and the entry and
// colour key tables made from the rows. The checks below hold the rows to the shape the
// numbering and the record expect.
#include "config/file_key_table.h"

namespace zq {

namespace {

// One stretch of rows a kind, so that the numbering's stretches hold.
constexpr bool KindsStandTogether() {
    for (int n = 1; n < kFileKeyCount; ++n) {
        const KeyKind kind = kFileKeyTable[size_t(n)].kind;
        if (kind != kFileKeyTable[size_t(n - 1)].kind && FirstKeyOf(kind) < n) return false;
    }
    return true;
}

// The bytes of the record a row's value takes (an entry's label; its command is kCommandSize
// bytes at `command`), and the alignment of its type.
struct Span {
    size_t size, align;
};
constexpr Span SpanOf(const FileKey& key) {
    switch (key.kind) {
    case KeyKind::kProgramPath:
    case KeyKind::kEscCommand:
    case KeyKind::kEntry: return {key.limit + 1u, 1};
    case KeyKind::kTime: return {sizeof(int32_t), alignof(int32_t)};
    case KeyKind::kSwitch: return {sizeof(int16_t), alignof(int16_t)};
    case KeyKind::kColor: return {sizeof(uint16_t), alignof(uint16_t)};
    }
    return {0, 1};
}

constexpr bool Overlap(size_t a, size_t aSize, size_t b, size_t bSize) {
    return a < b + bSize && b < a + aSize;
}

// Every field inside the record, at a place its type may stand, an entry's command with room
// for its limit, and no two rows with the same name or a byte of the record in common.
constexpr bool FieldsFit() {
    for (const FileKey& key : kFileKeyTable) {
        const Span span = SpanOf(key);
        if (key.field % span.align != 0 || key.field + span.size > sizeof(ConfigArea)) return false;
        if (key.kind == KeyKind::kEntry && key.commandLimit + 1u > size_t(kCommandSize))
            return false;
    }
    return true;
}
constexpr bool RowsApart() {
    for (int n = 0; n < kFileKeyCount; ++n) {
        const FileKey& a = kFileKeyTable[size_t(n)];
        for (int m = 0; m < n; ++m) {
            const FileKey& b = kFileKeyTable[size_t(m)];
            const bool entries = a.kind == KeyKind::kEntry && b.kind == KeyKind::kEntry;
            if (SameName(a.name, b.name) ||
                Overlap(a.field, SpanOf(a).size, b.field, SpanOf(b).size) ||
                (entries && Overlap(a.command, kCommandSize, b.command, kCommandSize)))
                return false;
        }
    }
    return true;
}

static_assert(KindsStandTogether(), "the rows of a kind stand together");
static_assert(FieldsFit(), "each row's field lies in the record");
static_assert(RowsApart(), "no two rows share a name or a field");
static_assert(kFirstEntryKey + kEntryKeys == kFirstSwitchKey, "one row for every entry");
static_assert(KeysOf(KeyKind::kColor) == kColorSlots, "one row for every colour slot");

constexpr int SlotOf(const FileKey& key) {
    return int((key.field - offsetof(ConfigArea, colors)) / sizeof(uint16_t));
}

// The colours are written by slot, and a colour row's index is its slot.
constexpr bool ColorsBySlot() {
    for (int slot = 0; slot < kColorSlots; ++slot) {
        const FileKey& key = kFileKeyTable[size_t(kFirstColorKey + slot)];
        if (key.index != slot || SlotOf(key) != slot) return false;
    }
    return true;
}
static_assert(ColorsBySlot(), "the colours in slot order");

// A field of a record, as the type it has.
template <typename T>
T* At(ConfigArea& area, size_t offset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(&area) + offset);
}
template <typename T>
const T* At(const ConfigArea& area, size_t offset) {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(&area) + offset);
}

constexpr std::array<EntryKey, kEntryKeys> EntryKeys() {
    std::array<EntryKey, kEntryKeys> keys{};
    const size_t menus = offsetof(ConfigArea, menuTitle);
    for (int e = 0; e < kEntryKeys; ++e) {
        const FileKey& key = kFileKeyTable[size_t(kFirstEntryKey + e)];
        const bool menu = key.field >= menus && key.field < menus + sizeof ConfigArea::menuTitle;
        const size_t first = menu ? menus : offsetof(ConfigArea, functionKeyLabel);
        keys[size_t(e)] = EntryKey{key.name, menu, int((key.field - first) / kLabelSize)};
    }
    return keys;
}

constexpr std::array<const char*, kColorSlots> ColorKeys() {
    std::array<const char*, kColorSlots> keys{};
    for (int slot = 0; slot < kColorSlots; ++slot) {
        keys[size_t(slot)] = kFileKeyTable[size_t(kFirstColorKey + slot)].name;
    }
    return keys;
}

}  // namespace

constinit const std::array<EntryKey, kEntryKeys> kEntryKeyTable = EntryKeys();
constinit const std::array<const char*, kColorSlots> kColorKeyBySlot = ColorKeys();

const FileKey* FindFileKey(const char* name) {
    const int n = FileKeyNumber(name);
    return n < kFileKeyCount ? &kFileKeyTable[size_t(n)] : nullptr;
}

char* TextIn(const FileKey& key, ConfigArea& area) { return At<char>(area, key.field); }
const char* TextIn(const FileKey& key, const ConfigArea& area) {
    return At<char>(area, key.field);
}
char* CommandIn(const FileKey& key, ConfigArea& area) { return At<char>(area, key.command); }
const char* CommandIn(const FileKey& key, const ConfigArea& area) {
    return At<char>(area, key.command);
}
int32_t& TimeIn(const FileKey& key, ConfigArea& area) { return *At<int32_t>(area, key.field); }
const int32_t& TimeIn(const FileKey& key, const ConfigArea& area) {
    return *At<int32_t>(area, key.field);
}
int16_t& SwitchIn(const FileKey& key, ConfigArea& area) { return *At<int16_t>(area, key.field); }
const int16_t& SwitchIn(const FileKey& key, const ConfigArea& area) {
    return *At<int16_t>(area, key.field);
}
uint16_t& ColorIn(const FileKey& key, ConfigArea& area) { return *At<uint16_t>(area, key.field); }
const uint16_t& ColorIn(const FileKey& key, const ConfigArea& area) {
    return *At<uint16_t>(area, key.field);
}

}  // namespace zq
