/*
 * Owns a fixed-length array whose recorded count always matches the storage it really got, so a
 * failed allocation looks like an empty array.
 */
#pragma once
// An owned heap array; a requested length of 0 or less gives no storage.

#include <cstddef>
#include <memory>
#include <new>

template <class T>
class PCL_array
{
public:
    explicit PCL_array(long nNumber)
    {
        if (nNumber > 0) {
            // The trailing parentheses value-initialise the elements, so plain numbers start at 0.
            m_pArray.reset(new (std::nothrow) T[size_t(nNumber)]());
            m_nNumber = m_pArray ? nNumber : 0;
        }
    }
    virtual ~PCL_array() = default;
    PCL_array(const PCL_array&) = delete;
    PCL_array& operator=(const PCL_array&) = delete;

    T* get() const { return m_pArray.get(); }
    operator T*() const { return m_pArray.get(); }
    // No range check: the index must lie in 0 to GetArrayElementCount() - 1.
    T& operator[](long n) const { return m_pArray[size_t(n)]; }
    long GetArrayElementCount() const { return m_nNumber; }
    size_t GetArrayBytes() const { return size_t(m_nNumber) * sizeof(T); }

private:
    std::unique_ptr<T[]> m_pArray;
    long m_nNumber = 0;
};
