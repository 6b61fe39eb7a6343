// A small map from text ids to values that keeps the order in which ids were first
// stored: the campaign lists its observations and listening progress in that order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

template <class V>
class OrderedMap {
public:
    using Entry = std::pair<std::string, V>;
    using const_iterator = typename std::vector<Entry>::const_iterator;

    // Stores value under key; an id already present keeps its place in the order.
    void set(std::string_view key, V value)
    {
        if (V* found = find(key)) {
            *found = std::move(value);
            return;
        }
        entries_.emplace_back(std::string(key), std::move(value));
    }

    V* find(std::string_view key)
    {
        for (auto& entry : entries_)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }
    const V* find(std::string_view key) const
    {
        for (const auto& entry : entries_)
            if (entry.first == key)
                return &entry.second;
        return nullptr;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // False when the key was not there.
    bool erase(std::string_view key)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    // The ids in order.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        out.reserve(entries_.size());
        for (const auto& entry : entries_)
            out.push_back(entry.first);
        return out;
    }

    bool operator==(const OrderedMap&) const = default;

private:
    std::vector<Entry> entries_;
};

} // namespace qm
