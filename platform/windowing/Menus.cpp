// Menus and accelerator tables, each behind a handle of its own kind.
#include "platform/windowing/Menus.h"

#include "platform/windowing/Dispatch.h"
#include "platform/windowing/MenuObjects.h"
#include "platform/windowing/WindowSystemState.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <memory>
#include <vector>

namespace {

// Keeps menus and accelerator tables as records behind handles and mirrors them in Qt actions and
// shortcuts. A template first becomes a tree of MenuObject records with no Qt side;
// AddMenuBarItems later makes the actions, and each record keeps a guarded pointer to its own, so
// a check or enable made before or after that reaches the screen. Choices go back to the frame as
// WM_COMMAND, posted from a menu item and sent from an accelerator. Handles resolve through the
// live window system's tables, so without one none names anything.
MenuTables* Tables() {
    WindowSystem::State* system = LiveWindowSystem();
    return system ? &system->menuTables : nullptr;
}

// Null for a null handle, a stale one, or when no window system is live, so callers test only the
// result. The table keeps ownership of the object.
MenuObject* MenuOf(HMENU menu) {
    MenuTables* tables = Tables();
    return tables && menu ? tables->menus.Find(menu) : nullptr;
}

AcceleratorTable* TableOf(HACCEL table) {
    MenuTables* tables = Tables();
    return tables && table ? tables->accelerators.Find(table) : nullptr;
}

// Popups are built before the menu that holds them is added, so their handles are the lower
// numbers: in a fresh table, a bar with two plain popups gives them 1 and 2 and gets 3 itself.
HMENU BuildMenu(MenuTables& tables, std::span<const MenuItemTemplate> items, bool owned) {
    auto menu = std::make_unique<MenuObject>();
    menu->owned = owned;
    for (const MenuItemTemplate& item : items) {
        // A null text becomes an empty one, since a std::string cannot be made from a null
        // pointer.
        MenuObject::Item entry{item.kind, item.id, item.text ? item.text : ""};
        if (item.kind == MenuItemTemplate::Kind::Popup)
            entry.popup = BuildMenu(tables, item.items, true);
        menu->items.push_back(std::move(entry));
    }
    return tables.menus.Add(std::move(menu));
}

// Removes the menu and the popups it holds.
void RemoveMenu(MenuTables& tables, HMENU handle) {
    // The record leaves the table first but lives until the loop ends, so its items can still be
    // read while their popups are removed.
    if (std::unique_ptr<MenuObject> menu = tables.menus.Remove(handle))
        for (const MenuObject::Item& item : menu->items)
            if (item.popup)
                RemoveMenu(tables, item.popup);
}

// Searches depth first in menu order, so the first of two commands with the same id wins. The menu
// must not be null.
MenuObject::Item* FindItem(MenuObject* menu, UINT id) {
    for (auto& item : menu->items) {
        if (item.kind == MenuItemTemplate::Kind::Command && item.id == id)
            return &item;
        // Commands and separators have a null popup handle, which MenuOf turns into null, so only
        // popups are descended into.
        if (MenuObject* popup = MenuOf(item.popup))
            if (auto* found = FindItem(popup, id))
                return found;
    }
    return nullptr;
}

// A key as a menu resource writes it ("Ctrl-1", "Shift+Del").
QKeySequence KeyOf(const QString& text) {
    QString portable = text.trimmed();
    // Only a hyphen right after a modifier's name is changed, so a hyphen that is the key itself
    // survives: "Ctrl--" becomes "Ctrl+-".
    for (const char* modifier : {"Ctrl", "Shift", "Alt"})
        portable.replace(QString(modifier) + '-', QString(modifier) + '+', Qt::CaseInsensitive);
    return QKeySequence::fromString(portable, QKeySequence::PortableText);
}

// Without an action, either not made yet or gone with its widget, the state stays in the record
// alone; AddItems applies it when it makes an action.
void ShowState(MenuObject::Item& item) {
    if (!item.action)
        return;
    // Only a checked item is checkable, so that styles draw no empty box on the others.
    item.action->setCheckable(item.checked);
    item.action->setChecked(item.checked);
    item.action->setEnabled(item.enabled);
}

// Makes the actions for one level and calls itself for popups. Each action or submenu is a child
// of the target widget and is deleted with it.
void AddItems(QWidget* target, MenuObject* menu, HWND frame) {
    auto addAction = [target](QAction* action) { target->addAction(action); };
    int position = 0;
    for (auto& item : menu->items) {
        switch (item.kind) {
        case MenuItemTemplate::Kind::Separator: {
            auto* separator = new QAction(target);
            separator->setSeparator(true);
            addAction(separator);
            item.action = separator;
            break;
        }
        case MenuItemTemplate::Kind::Command: {
            // "&Tetrahedron\tCtrl-1": the item's name, then the key that gives
            // its command. The key is the action's shortcut, so that the menu
            // shows it and a screen reader hears it as the item's key binding,
            // not as part of its name; it fires only while the menu itself has
            // the keyboard (the frame's accelerators do everywhere else).
            const QString text = QString::fromStdString(item.text);
            auto* action = new QAction(text.section('\t', 0, 0), target);
            // Text without a tab has an empty second section, which gives an empty key and so no
            // shortcut.
            if (const QKeySequence key = KeyOf(text.section('\t', 1)); !key.isEmpty()) {
                action->setShortcut(key);
                action->setShortcutContext(Qt::WidgetShortcut);
            }
            // Keeps Qt on macOS from moving the item to the application menu because of its text.
            action->setMenuRole(QAction::NoRole);
            const UINT id = item.id;
            QObject::connect(action, &QAction::triggered, action, [frame, id] {
                // Posted, as the system does, so the command runs once the menu has closed.
                PostMessage(frame, WM_COMMAND, id, 0);
            });
            item.action = action;
            ShowState(item);
            addAction(action);
            break;
        }
        case MenuItemTemplate::Kind::Popup: {
            auto* popup = new QMenu(QString::fromStdString(item.text), target);
            const HMENU sub = item.popup;
            const int index = position;
            // Sent, not posted, so the frame can set checks and enabling before the popup appears.
            QObject::connect(popup, &QMenu::aboutToShow, popup, [frame, sub, index] {
                SendMessage(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), index);
            });
            if (MenuObject* subMenu = MenuOf(sub))
                AddItems(popup, subMenu, frame);
            item.action = popup->menuAction();
            addAction(popup->menuAction());
            break;
        }
        }
        // Separators count too: in "Open, separator, Recent" the Recent popup reports index 2.
        ++position;
    }
}

// Returns 0 for a key with no mapping, which SetWindowAccelerators skips.
int QtKeyFor(WORD vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;  // Qt's key codes for digits and letters are their ASCII codes
    // Both sets of codes run in sequence from F1 to F24, so VK_F5, at offset 4, gives Qt::Key_F5.
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return Qt::Key_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
    }
}

}  // namespace

HMENU CreateMenuFromTemplate(std::span<const MenuItemTemplate> bar) {
    MenuTables* tables = Tables();
    return tables ? BuildMenu(*tables, bar, false) : nullptr;
}

BOOL DestroyMenu(HMENU menu) {
    MenuObject* object = MenuOf(menu);
    if (!object || object->owned)
        return FALSE;  // a popup goes with the menu that holds it
    // Tables() cannot be null here, because MenuOf has just found the menu through it.
    RemoveMenu(*Tables(), menu);
    return TRUE;
}

BOOL SetMenu(HWND frame, HMENU menu) {
    WindowRecord* record = RecordOf(frame);
    return record && record->part->TakeMenu(*record, menu) ? TRUE : FALSE;
}

HMENU GetMenu(HWND frame) {
    WindowRecord* record = RecordOf(frame);
    return record ? record->part->Menu() : nullptr;
}

// An unknown menu leaves the bar as it was. An item remembers one action, so after filling a
// second bar from the same menu, checks and enabling reach the later one.
void AddMenuBarItems(QMenuBar* bar, HMENU menu, HWND frame) {
    if (MenuObject* object = MenuOf(menu))
        AddItems(bar, object, frame);
}

// Counts this level only, separators and popups included; -1 means the handle names no menu.
int GetMenuItemCount(HMENU handle) {
    MenuObject* menu = MenuOf(handle);
    return menu ? int(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
    MenuObject* menu = MenuOf(handle);
    // A bad handle or position gives the same UINT(-1) as a popup, so the result alone does not
    // tell them apart.
    if (!menu || position < 0 || position >= int(menu->items.size()))
        return UINT(-1);
    const auto& item = menu->items[size_t(position)];
    switch (item.kind) {
    case MenuItemTemplate::Kind::Separator: return 0;
    case MenuItemTemplate::Kind::Popup: return UINT(-1);
    default: return item.id;
    }
}

// Finds the command at any depth below the menu and returns its former state, or UINT(-1) if there
// is none. Flags without MF_CHECKED clear the check.
UINT CheckMenuItem(HMENU handle, UINT id, UINT flags) {
    MenuObject* menu = MenuOf(handle);
    auto* item = menu ? FindItem(menu, id) : nullptr;
    if (!item)
        return UINT(-1);
    const UINT previous = item->checked ? MF_CHECKED : MF_UNCHECKED;
    item->checked = (flags & MF_CHECKED) != 0;
    ShowState(*item);
    return previous;
}

UINT EnableMenuItem(HMENU handle, UINT id, UINT flags) {
    MenuObject* menu = MenuOf(handle);
    auto* item = menu ? FindItem(menu, id) : nullptr;
    if (!item)
        return UINT(-1);
    const UINT previous = item->enabled ? MF_ENABLED : MF_GRAYED;
    // Grayed and disabled are one state here: after a call with MF_DISABLED, the next call returns
    // MF_GRAYED.
    item->enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
    ShowState(*item);
    return previous;
}

HACCEL CreateAcceleratorTable(std::span<const ACCEL> entries) {
    MenuTables* tables = Tables();
    if (!tables)
        return nullptr;
    auto table = std::make_unique<AcceleratorTable>();
    // The entries are copied, so the caller's array need not outlive the call. No key works until
    // SetWindowAccelerators binds the table.
    table->entries.assign(entries.begin(), entries.end());
    return tables->accelerators.Add(std::move(table));
}

BOOL DestroyAcceleratorTable(HACCEL handle) {
    MenuTables* tables = Tables();
    std::unique_ptr<AcceleratorTable> table = tables && handle ? tables->accelerators.Remove(handle) : nullptr;
    if (!table)
        return FALSE;
    // A shortcut already deleted with its frame's widget reads as null here, and deleting null
    // does nothing.
    for (auto& shortcut : table->shortcuts)
        delete shortcut.data();
    return TRUE;
}

BOOL SetWindowAccelerators(HWND frame, HACCEL handle) {
    WindowRecord* record = RecordOf(frame);
    AcceleratorTable* table = TableOf(handle);
    // TakeAccelerators comes last in the test, so the frame is not asked to take a table that
    // fails the other checks.
    if (!record || !record->widget || !table || !record->part->TakeAccelerators(*record, handle))
        return FALSE;
    for (const ACCEL& entry : table->entries) {
        const int key = QtKeyFor(entry.key);
        if (!key)
            continue;
        int modifiers = 0;
        if (entry.fVirt & FCONTROL)
            modifiers |= Qt::ControlModifier;
        if (entry.fVirt & FSHIFT)
            modifiers |= Qt::ShiftModifier;
        if (entry.fVirt & FALT)
            modifiers |= Qt::AltModifier;
        // The window's own shortcut fires wherever the focus is inside the frame,
        // the embedded OpenGL window included, and not in a modal dialog.
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key))),
                                       record->widget.data());
        shortcut->setContext(Qt::WindowShortcut);
        shortcut->setAutoRepeat(true);
        const WORD command = entry.cmd;
        // The handler holds copies of the frame handle and the command, not a reference to the
        // entry, and the connection ends with the shortcut. The last argument is 1, where a menu
        // item passes 0.
        QObject::connect(shortcut, &QShortcut::activated, shortcut,
                         [frame, command] { SendMessage(frame, WM_COMMAND, command, 1); });
        // Remembered so that DestroyAcceleratorTable can remove the keys while the frame lives on.
        table->shortcuts.emplace_back(shortcut);
    }
    return TRUE;
}
