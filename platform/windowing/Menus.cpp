#include "platform/windowing/Menus.h"

#include "platform/windowing/WindowSystemState.h"
#include "platform/windowing/windows/Frame.h"

#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <memory>
#include <vector>

struct MenuObject {
    struct Item {
        MenuItemTemplate::Kind kind;
        UINT id;
        std::string text;
        bool checked = false;
        bool enabled = true;
        std::unique_ptr<MenuObject> popup;
        QPointer<QAction> action;
    };
    std::vector<Item> items;
};

struct AcceleratorTable {
    std::vector<ACCEL> entries;
    std::vector<QPointer<QShortcut>> shortcuts;
};

namespace {

std::unique_ptr<MenuObject> BuildMenu(std::span<const MenuItemTemplate> items) {
    auto menu = std::make_unique<MenuObject>();
    for (const MenuItemTemplate& item : items) {
        MenuObject::Item entry{item.kind, item.id, item.text ? item.text : ""};
        if (item.kind == MenuItemTemplate::Kind::Popup)
            entry.popup = BuildMenu(item.items);
        menu->items.push_back(std::move(entry));
    }
    return menu;
}

MenuObject::Item* FindItem(MenuObject* menu, UINT id) {
    for (auto& item : menu->items) {
        if (item.kind == MenuItemTemplate::Kind::Command && item.id == id)
            return &item;
        if (item.popup)
            if (auto* found = FindItem(item.popup.get(), id))
                return found;
    }
    return nullptr;
}

void ShowState(MenuObject::Item& item) {
    if (!item.action)
        return;
    // Only a checked item is checkable, so that styles draw no empty box on the others.
    item.action->setCheckable(item.checked);
    item.action->setChecked(item.checked);
    item.action->setEnabled(item.enabled);
}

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
            auto* action = new QAction(QString::fromStdString(item.text), target);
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
            MenuObject* sub = item.popup.get();
            const int index = position;
            QObject::connect(popup, &QMenu::aboutToShow, popup, [frame, sub, index] {
                SendMessage(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), index);
            });
            AddItems(popup, sub, frame);
            item.action = popup->menuAction();
            addAction(popup->menuAction());
            break;
        }
        }
        ++position;
    }
}

int QtKeyFor(WORD vk) {
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return vk;  // Qt's key codes for digits and letters are their ASCII codes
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

HMENU CreateMenuFromTemplate(std::span<const MenuItemTemplate> bar) { return BuildMenu(bar).release(); }

BOOL DestroyMenu(HMENU menu) {
    delete menu;
    return TRUE;
}

BOOL SetMenu(HWND frame, HMENU menu) {
    WindowRecord* record = RecordOf(frame);
    FramePart* part = PartOf<FramePart>(record);
    if (!part)
        return FALSE;
    auto* window = qobject_cast<QMainWindow*>(record->widget.data());
    if (!window)
        return FALSE;
    auto* bar = new QMenuBar(window);
    // A menu bar of the window itself, on every desktop.
    bar->setNativeMenuBar(false);
    if (menu)
        AddItems(bar, menu, frame);
    window->setMenuBar(bar);
    if (!std::exchange(part->menuKeysWatched, true))
        WatchMenuBarKeys(window);
    if (part->menu && part->menu != menu)
        DestroyMenu(part->menu);
    part->menu = menu;
    return TRUE;
}

HMENU GetMenu(HWND frame) {
    FramePart* part = PartOf<FramePart>(frame);
    return part ? part->menu : nullptr;
}

int GetMenuItemCount(HMENU menu) { return menu ? int(menu->items.size()) : -1; }

UINT GetMenuItemID(HMENU menu, int position) {
    if (!menu || position < 0 || position >= int(menu->items.size()))
        return UINT(-1);
    const auto& item = menu->items[size_t(position)];
    switch (item.kind) {
    case MenuItemTemplate::Kind::Separator: return 0;
    case MenuItemTemplate::Kind::Popup: return UINT(-1);
    default: return item.id;
    }
}

HMENU GetSubMenu(HMENU menu, int position) {
    if (!menu || position < 0 || position >= int(menu->items.size()))
        return nullptr;
    return menu->items[size_t(position)].popup.get();
}

std::string GetMenuItemText(HMENU menu, int position) {
    if (!menu || position < 0 || position >= int(menu->items.size()))
        return {};
    return menu->items[size_t(position)].text;
}

UINT CheckMenuItem(HMENU menu, UINT id, UINT flags) {
    auto* item = menu ? FindItem(menu, id) : nullptr;
    if (!item)
        return UINT(-1);
    const UINT previous = item->checked ? MF_CHECKED : MF_UNCHECKED;
    item->checked = (flags & MF_CHECKED) != 0;
    ShowState(*item);
    return previous;
}

UINT EnableMenuItem(HMENU menu, UINT id, UINT flags) {
    auto* item = menu ? FindItem(menu, id) : nullptr;
    if (!item)
        return UINT(-1);
    const UINT previous = item->enabled ? MF_ENABLED : MF_GRAYED;
    item->enabled = (flags & (MF_GRAYED | MF_DISABLED)) == 0;
    ShowState(*item);
    return previous;
}

UINT GetMenuState(HMENU menu, UINT id, UINT) {
    auto* item = menu ? FindItem(menu, id) : nullptr;
    if (!item)
        return UINT(-1);
    return (item->checked ? MF_CHECKED : 0) | (item->enabled ? 0 : MF_GRAYED);
}

HACCEL CreateAcceleratorTable(std::span<const ACCEL> entries) {
    auto* table = new AcceleratorTable;
    table->entries.assign(entries.begin(), entries.end());
    return table;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    if (!table)
        return FALSE;
    for (auto& shortcut : table->shortcuts)
        delete shortcut.data();
    delete table;
    return TRUE;
}

BOOL SetWindowAccelerators(HWND frame, HACCEL table) {
    WindowRecord* record = RecordOf(frame);
    FramePart* part = PartOf<FramePart>(record);
    if (!part || !record->widget || !table)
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
        QObject::connect(shortcut, &QShortcut::activated, shortcut,
                         [frame, command] { SendMessage(frame, WM_COMMAND, command, 1); });
        table->shortcuts.emplace_back(shortcut);
    }
    if (part->accelerators && part->accelerators != table)
        DestroyAcceleratorTable(part->accelerators);
    part->accelerators = table;
    return TRUE;
}
