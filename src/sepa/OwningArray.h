#pragma once
#include <cstddef>
#include <memory>
#include <vector>

// A growable array of pointers that owns its elements. Elements keep their insertion order; the
// destructor releases them front to back, skipping empty slots.
template <class T>
class OwningPointerArray {
public:
    OwningPointerArray() = default;
    OwningPointerArray(const OwningPointerArray&) = delete;
    OwningPointerArray& operator=(const OwningPointerArray&) = delete;
    OwningPointerArray(OwningPointerArray&&) noexcept = default;
    OwningPointerArray& operator=(OwningPointerArray&&) noexcept = default;
    ~OwningPointerArray() { RemoveAll(); }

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

    // Zero-based position of an element, or -1.
    long long Find(const T* element) const
    {
        for (std::size_t i = 0; i < elements_.size(); ++i)
            if (elements_[i].get() == element)
                return static_cast<long long>(i);
        return -1;
    }

    void RemoveAll()
    {
        for (auto& element : elements_)
            element.reset();
        elements_.clear();
    }

    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

private:
    std::vector<std::unique_ptr<T>> elements_;
};
