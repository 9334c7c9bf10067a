/*
 * Keeps values of any copyable type in one hash map keyed by id and type, so one id can hold an
 * int and a string side by side, and a found entry is sure to cast to the type asked for.
 */
#pragma once

#include <any>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "ui_toolkit/id.hpp"

namespace ui_toolkit {

// Temporary per-id memory of one GUI context, shared by all its windows:
// each (id, type) pair holds at most one value.
class Memory {
public:
    template <class T>
    T* get(Id id) {
        auto it = values_.find(Key{id, typeid(T)});
        return it == values_.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    template <class T>
    T& get_or(Id id, T initial) {
        // A stored value wins over `initial`: with 5 stored, get_or(id, 9) returns 5.
        auto [it, inserted] = values_.try_emplace(Key{id, typeid(T)}, std::move(initial));
        return *std::any_cast<T>(&it->second);
    }
    template <class T>
    T& get_or_default(Id id) {
        return get_or<T>(id, T{});
    }
    template <class T>
    void insert(Id id, T value) {
        // Replacing an entry destroys its old value, so pointers from `get` to it dangle; adding
        // other keys leaves them valid, even across a rehash.
        values_.insert_or_assign(Key{id, typeid(T)}, std::move(value));
    }
    // Reads and removes the value.
    template <class T>
    std::optional<T> take(Id id) {
        auto it = values_.find(Key{id, typeid(T)});
        if (it == values_.end()) return std::nullopt;
        // Moved out before the erase, which destroys the stored object.
        std::optional<T> value(std::move(*std::any_cast<T>(&it->second)));
        values_.erase(it);
        return value;
    }
    template <class T>
    void remove(Id id) {
        values_.erase(Key{id, typeid(T)});
    }
    void clear() { values_.clear(); }
    std::size_t size() const { return values_.size(); }

private:
    struct Key {
        Id id{};
        std::type_index type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const noexcept {
            // Colliding keys are still told apart by `operator==`.
            return std::hash<Id>{}(k.id) ^ (k.type.hash_code() * 0x9e3779b97f4a7c15ULL);
        }
    };
    std::unordered_map<Key, std::any, KeyHash> values_{};
};

}  // namespace ui_toolkit
