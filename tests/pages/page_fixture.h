// A scripted machine set up for the editor pages: list colours that tell interior, bar and
// field apart, key helpers that read like what the user types, screen lookups, and rows as a
// list shows them.
#pragma once

#include <cstring>
#include <functional>
#include <string>

#include "config/config_area.h"
#include "console/draw.h"
#include "tests/support/records.h"
#include "tests/support/scripted_fixture.h"

namespace zq {

class PageTest : public ScriptedTest {
protected:
    static constexpr uint8_t kFrame = 0x1F, kInterior = 0x17, kMask = 0x70, kField = 0x30;

    PageTest() {
        Config().colors[a_bp] = kFrame;
        Config().colors[a_kp] = kInterior;
        Config().colors[a_ca] = kMask;
        Config().colors[a_dn] = kField;
        SetUpScreen();
    }

    // Keys as the list and the line editor read them (control codes of the cursor keys).
    void Enter() { machine.PushKey(0x0D); }
    void Esc() { machine.PushKey(0x1B); }
    void Down(int n = 1) { while (n-- > 0) machine.PushKey(0x18); }
    void Up(int n = 1) { while (n-- > 0) machine.PushKey(0x05); }
    void Del(int n) { while (n-- > 0) machine.PushKey(0x07); }
    void Type(const std::string& text) { machine.PushText(text); }
    // A text prompt discards keys typed ahead; the pause lets the script's next keys reach it.
    void Pause() { machine.PushIdle(1); }
    void Probe(std::function<void()> check) { machine.PushProbe(std::move(check)); }

    // The first screen row holding `text`, or -1.
    int RowOf(const std::string& text) const {
        for (int r = 0; r < machine.Rows(); ++r)
            if (machine.RowText(r).find(text) != std::string::npos) return r;
        return -1;
    }
    bool Shows(const std::string& text) const { return RowOf(text) >= 0; }
    // The rows from `firstRow` of a list whose interior starts at `column` that carry the bar.
    std::string BarRows(int column, int firstRow, int n) const {
        std::string rows;
        for (int r = firstRow; r < firstRow + n; ++r)
            if (machine.AttrAt(column, r) == (kInterior ^ kMask)) rows += std::to_string(r) + " ";
        return rows;
    }
    static void Set(char* field, size_t size, const char* text) {
        std::strncpy(field, text, size - 1);
        field[size - 1] = '\0';
    }

public:
    // `text` as a list row `n` columns wide shows it: blank-filled, or cut at the width.
    static std::string Padded(const std::string& text, int n) {
        return (text + std::string(size_t(n), ' ')).substr(0, size_t(n));
    }
};

}  // namespace zq
