#pragma once
// An owning ordered list of objects: the list deletes every child it holds.

#include <memory>
#include <vector>

template <class T>
class PCL_Interface_Composite
{
public:
    PCL_Interface_Composite() = default;
    virtual ~PCL_Interface_Composite() = default;
    PCL_Interface_Composite(const PCL_Interface_Composite&) = delete;
    PCL_Interface_Composite& operator=(const PCL_Interface_Composite&) = delete;

    int PCL_GetObjCount() const { return int(m_ObjList.size()); }
    // The child at nIndex, or null outside the list.
    T* GetObj(int nIndex) const
    {
        return nIndex >= 0 && nIndex < PCL_GetObjCount() ? m_ObjList[size_t(nIndex)].get() : nullptr;
    }
    // Takes ownership; a null object is not added.
    void PCL_PushObject(T* pObj)
    {
        if (pObj)
            m_ObjList.emplace_back(pObj);
    }
    void PCL_PushObject(std::unique_ptr<T> pObj)
    {
        if (pObj)
            m_ObjList.push_back(std::move(pObj));
    }
    // Hands the last child to the caller; null for an empty list.
    std::unique_ptr<T> PCL_PopObject()
    {
        if (m_ObjList.empty())
            return nullptr;
        std::unique_ptr<T> last = std::move(m_ObjList.back());
        m_ObjList.pop_back();
        return last;
    }
    void PCL_DeleteAllObjects() { m_ObjList.clear(); }

private:
    std::vector<std::unique_ptr<T>> m_ObjList;
};
