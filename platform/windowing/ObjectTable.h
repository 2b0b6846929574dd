#pragma once
// Objects behind handles of one kind (menus, accelerator tables): numbers
// from a counter, never handed out twice, so that a stale handle names
// nothing rather than whatever took its place.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

template <class T, class Handle>
class ObjectTable {
public:
    Handle Add(std::unique_ptr<T> object) {
        const std::uintptr_t number = next_++;
        objects_.emplace(number, std::move(object));
        return reinterpret_cast<Handle>(number);
    }
    T* Find(Handle handle) const {
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        return it == objects_.end() ? nullptr : it->second.get();
    }
    // In the order they were added.
    std::vector<Handle> Handles() const {
        std::vector<Handle> handles;
        handles.reserve(objects_.size());
        for (const auto& entry : objects_)
            handles.push_back(reinterpret_cast<Handle>(entry.first));
        return handles;
    }
    bool Empty() const { return objects_.empty(); }
    std::unique_ptr<T> Remove(Handle handle) {
        auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == objects_.end())
            return nullptr;
        std::unique_ptr<T> object = std::move(it->second);
        objects_.erase(it);
        return object;
    }

private:
    std::map<std::uintptr_t, std::unique_ptr<T>> objects_;
    std::uintptr_t next_ = 1;
};
