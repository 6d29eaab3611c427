#pragma once
// A small map that walks its entries in the order their keys were first inserted: the block
// supply's weight table, its log lines and its draws depend on that order, which a hashed or
// sorted map would not keep.

#include <cstddef>
#include <utility>
#include <vector>

template <class K, class V>
class InsertionOrderedMap {
public:
    using Entry = std::pair<K, V>;

    bool contains(const K& k) const { return find(k) != nullptr; }
    /// The value of a kind, or null when the kind has no entry.
    V* find(const K& k) {
        for (Entry& e : entries_)
            if (e.first == k) return &e.second;
        return nullptr;
    }
    const V* find(const K& k) const {
        for (const Entry& e : entries_)
            if (e.first == k) return &e.second;
        return nullptr;
    }
    /// The value of a kind, created (value-initialised, appended last) when missing.
    V& operator[](const K& k) {
        if (V* v = find(k)) return *v;
        entries_.emplace_back(k, V{});
        return entries_.back().second;
    }
    bool erase(const K& k) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->first == k) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};
