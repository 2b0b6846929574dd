#pragma once
// What menu and accelerator table handles stand for. Only the windowing
// layer sees these.
#include "platform/windowing/Menus.h"
#include "platform/windowing/ObjectTable.h"

#include <QAction>
#include <QPointer>
#include <QShortcut>

#include <string>
#include <vector>

struct MenuObject {
    struct Item {
        MenuItemTemplate::Kind kind;
        UINT id;
        std::string text;
        bool checked = false;
        bool enabled = true;
        HMENU popup = nullptr;  // the popup's own menu, which this one owns
        QPointer<QAction> action;
    };
    std::vector<Item> items;
    bool owned = false;  // a popup, which goes with the menu that holds it
};

struct AcceleratorTable {
    std::vector<ACCEL> entries;
    std::vector<QPointer<QShortcut>> shortcuts;
};

struct MenuTables {
    ObjectTable<MenuObject, HMENU> menus;
    ObjectTable<AcceleratorTable, HACCEL> accelerators;
};
