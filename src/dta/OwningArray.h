#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// A growable array of pointers that owns its elements: removing an element or destroying the
// array deletes it. Elements keep their insertion order; the destructor releases them front to
// back, skipping empty slots. The typed arrays of the readers and of the SEPA model
// (CApCDtausLog, CApCCrecord, CApCPain, ...) are instances of it.
template <class T>
class OwningArray {
public:
    OwningArray() = default;
    OwningArray(const OwningArray&) = delete;
    OwningArray& operator=(const OwningArray&) = delete;
    OwningArray(OwningArray&&) noexcept = default;
    OwningArray& operator=(OwningArray&&) noexcept = default;
    ~OwningArray() { RemoveAll(); }

    // Appends and returns the index of the new element.
    std::size_t Add(std::unique_ptr<T> element)
    {
        elements_.push_back(std::move(element));
        return elements_.size() - 1;
    }

    std::size_t GetSize() const { return elements_.size(); }
    bool IsEmpty() const { return elements_.empty(); }
    T* GetAt(std::size_t index) const { return elements_[index].get(); }
    T* operator[](std::size_t index) const { return elements_[index].get(); }
    T* Back() const { return elements_.back().get(); }

    // Zero-based position of an element, or -1.
    long long Find(const T* element) const
    {
        for (std::size_t i = 0; i < elements_.size(); ++i)
            if (elements_[i].get() == element)
                return static_cast<long long>(i);
        return -1;
    }

    // Deletes the element but keeps its slot, empty, so that the others keep their positions.
    void ReleaseAt(std::size_t index) { elements_[index].reset(); }
    // Deletes the element and closes the gap.
    void RemoveAt(std::size_t index) { elements_.erase(elements_.begin() + static_cast<std::ptrdiff_t>(index)); }
    // Asks remove about every element, front to back, deletes the ones it answers true for and
    // closes the gaps in one pass (RemoveAt in a loop moves the rest of the array each time).
    // Returns the number of elements deleted.
    template <class Predicate>
    std::size_t RemoveIf(Predicate remove)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < elements_.size(); ++i) {
            if (remove(elements_[i].get())) {
                elements_[i].reset();
                continue;
            }
            if (kept != i)
                elements_[kept] = std::move(elements_[i]);
            ++kept;
        }
        const std::size_t removed = elements_.size() - kept;
        elements_.resize(kept);
        return removed;
    }
    void RemoveAll()
    {
        for (auto& element : elements_)
            element.reset();
        elements_.clear();
    }
    void Reserve(std::size_t count) { elements_.reserve(count); }

    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

private:
    std::vector<std::unique_ptr<T>> elements_;
};
