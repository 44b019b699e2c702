#pragma once
// What the class view's plugin library offers the program: one function that hands out a
// table of plain functions, so that the program needs nothing of the library's own libraries
// (Qt Network, Qt WebSockets, the QR encoder) until the teacher starts the class view.

#include "lang/class_feed.h"

constexpr int kClassViewPluginVersion = 1;
constexpr const char* kClassViewPluginFile = "vexo-klassenansicht.so";
constexpr const char* kClassViewPluginEntry = "VexoClassViewPlugin";

struct ClassViewServer;

struct ClassViewPlugin {
    int version;  // kClassViewPluginVersion
    // Starts the server on `address` (empty: every address of the machine) and `port` (0:
    // any free one), fed from `feed`. Null on failure, with a German sentence in `error`.
    ClassViewServer* (*start)(const char* address, int port, ClassFeed* feed, char* error, int errorSize);
    void (*stop)(ClassViewServer* server);
    int (*clients)(const ClassViewServer* server);
    // The page's addresses, one per line, "http://ADDRESS:PORT/k/TOKEN", the one to show
    // first. Returns the length written (without the zero).
    int (*addresses)(const ClassViewServer* server, char* out, int size);
    // The QR code of `text`: writes width x width modules (1 dark, 0 light) row by row into
    // `modules` and returns the width, or 0 when it does not fit into `capacity`.
    int (*qrCode)(const char* text, unsigned char* modules, int capacity);
};

using ClassViewPluginEntryFn = const ClassViewPlugin* (*)();
