#pragma once
// Runs listings through the real interpreter on the simulation and the virtual clock, with a
// run dialog that records what the run shows.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "lang/conditions.h"
#include "lang/write_output.h"
#include "lang/interpreter.h"
#include "platform/clock.h"
#include "platform/hooks.h"

struct RecordingDialog final : RunDialogLink {
    std::vector<std::string> lineTexts;  // every text set into control 101
    std::vector<int> passTexts;          // every value set into control 108
    std::vector<int> depthTexts;         // every value set into control 107
    std::vector<std::string> results;    // entries of the result list
    bool hasResultList = true;
    int width = kNoWrap;                 // client width of the result list in pixels
    int charWidth = 6;                   // fixed-pitch font
    std::map<char, int> charWidths;      // characters of another width (a proportional font)
    bool stopHeld = false;
    BYTE keys[256] = {};

    void SetItemText(int id, const char* text) override {
        if (id == kRunLineItem) lineTexts.emplace_back(text);
    }
    void SetItemInt(int id, int value) override {
        if (id == kRunPassItem) passTexts.push_back(value);
        if (id == kRunDepthItem) depthTexts.push_back(value);
    }
    bool HasResultList() override { return hasResultList; }
    void ClearResults() override { results.clear(); }
    int ResultWidth() override { return width; }
    std::vector<int> PrefixWidths(std::string_view text) override {
        std::vector<int> widths;
        int x = 0;
        for (const char c : text) {
            const auto wide = charWidths.find(c);
            x += wide != charWidths.end() ? wide->second : charWidth;
            widths.push_back(x);
        }
        return widths;
    }
    void AddResultEntry(std::string_view text) override { results.emplace_back(text); }
    bool StopButtonHeld() override { return stopHeld; }
    void ReadKeyboard(BYTE out[256]) override { std::memcpy(out, keys, 256); }
    void WriteKeyboard(const BYTE in[256]) override { std::memcpy(keys, in, 256); }
};

struct RecordingSink final : RunMessageSink {
    std::vector<std::string> messages;
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
};

// Program-start state: simulation with fixed inputs, virtual clock at 0, Escape up.
class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_link = DeviceLink{};
        g_link.simulation = 1;
        g_link.kind = kKindSimulation;
        g_link.fixedAnalogA = 100;
        g_link.fixedAnalogB = 50;
        g_writeFormat = WriteFormat{};
        ResetProgramState();
        UseVirtualClock(0);
        Hooks().asyncKeyState = nullptr;
    }
    void TearDown() override {
        Hooks().asyncKeyState = nullptr;
        UseRealClock();
    }

    // Runs the lines (PROGRAMM and ENDE. added) until the run ends; returns the last index
    // RunStep gave (-1 for an abort). `steps` counts the RunStep calls.
    int Run(const std::vector<std::string>& body, int maxSteps = 100000) {
        std::vector<std::string> lines{"PROGRAMM"};
        lines.insert(lines.end(), body.begin(), body.end());
        lines.push_back("ENDE.");
        listing = VectorListing(lines);
        BeginRun(&dialog, &listing, &sink);
        int line = 0;
        steps = 0;
        while (line >= 0 && line < g_run.lineCount && steps < maxSteps) {
            line = RunStep(line);
            ++steps;
        }
        EndRun();
        return line;
    }

    RecordingDialog dialog;
    RecordingSink sink;
    VectorListing listing;
    int steps = 0;
};
