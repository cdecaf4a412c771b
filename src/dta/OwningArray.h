#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// An array that owns its elements: removing an element or destroying the array deletes it.
// The typed arrays of the model (CApCDtausLog, CApCCrecord, ...) derive from it so each keeps
// its own name.
template <typename T>
class OwningArray {
public:
    using Storage = std::vector<std::unique_ptr<T>>;

    T& Add(std::unique_ptr<T> element)
    {
        elements_.push_back(std::move(element));
        return *elements_.back();
    }
    std::size_t GetSize() const { return elements_.size(); }
    bool IsEmpty() const { return elements_.empty(); }
    T& operator[](std::size_t index) { return *elements_[index]; }
    const T& operator[](std::size_t index) const { return *elements_[index]; }
    T& Back() { return *elements_.back(); }

    // Deletes the element and closes the gap.
    void RemoveAt(std::size_t index) { elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index)); }
    void RemoveAll() { elements_.clear(); }
    void Reserve(std::size_t count) { elements_.reserve(count); }

    typename Storage::iterator begin() { return elements_.begin(); }
    typename Storage::iterator end() { return elements_.end(); }
    typename Storage::const_iterator begin() const { return elements_.begin(); }
    typename Storage::const_iterator end() const { return elements_.end(); }

private:
    Storage elements_;
};
