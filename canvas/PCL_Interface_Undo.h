#pragma once
// The undo and redo lists of a canvas and the zoom scale it is shown at.

#include <deque>
#include <memory>

class PCL_Interface_ZoomScale
{
public:
    virtual ~PCL_Interface_ZoomScale() = default;
    // 1 = 100 %, n >= 2 = n times enlarged, n <= -2 = reduced by -n.
    int GetZoomScale() const { return m_nScale; }
    void SetZoomScale(int nScale) { m_nScale = nScale; }

private:
    int m_nScale = 1;
};

// Executed commands (oldest first) and undone ones (most recently undone first), at most the
// undo level of them together; the lists own their commands.
template <class T> class PCL_Interface_Undo
{
public:
    explicit PCL_Interface_Undo(int nLevel) : m_nUndoLevel(nLevel) {}
    virtual ~PCL_Interface_Undo()
    {
        ClearRedoList();
        ClearUndoList();
    }
    PCL_Interface_Undo(const PCL_Interface_Undo&) = delete;
    PCL_Interface_Undo& operator=(const PCL_Interface_Undo&) = delete;

    int GetUndoLevel() const { return m_nUndoLevel; }
    int GetUndoCount() const { return int(m_UndoList.size()); }
    int GetRedoCount() const { return int(m_RedoList.size()); }
    bool IsUndoEnable() const { return !m_UndoList.empty(); }
    bool IsRedoEnable() const { return !m_RedoList.empty(); }
    // Oldest first; null outside the list.
    T* GetUndoCommand(int i) const { return At(m_UndoList, i); }
    // Most recently undone first; null outside the list.
    T* GetRedoCommand(int i) const { return At(m_RedoList, i); }

    // Files an executed command; at a level below 1 (or for none) it is deleted and false returned.
    bool AddCommand(std::unique_ptr<T> cmd)
    {
        if (m_nUndoLevel < 1 || !cmd)
            return false;
        ClearRedoList();
        while (int(m_UndoList.size()) >= m_nUndoLevel)
            m_UndoList.pop_front();
        m_UndoList.push_back(std::move(cmd));
        return true;
    }

    void Undo()
    {
        if (m_UndoList.empty())
            return;
        UndoCommand(m_UndoList.back().get());
        m_RedoList.push_front(std::move(m_UndoList.back()));
        m_UndoList.pop_back();
    }

    void Redo()
    {
        if (m_RedoList.empty())
            return;
        RedoCommand(m_RedoList.front().get());
        m_UndoList.push_back(std::move(m_RedoList.front()));
        m_RedoList.pop_front();
    }

    // A negative level is ignored. Commands beyond the level are deleted: the earliest undone
    // ones first, then the oldest executed ones.
    void SetUndoLevel(int nLevel)
    {
        if (nLevel < 0)
            return;
        m_nUndoLevel = nLevel;
        int excess = GetUndoCount() + GetRedoCount() - nLevel;
        for (; excess > 0 && !m_RedoList.empty(); --excess)
            m_RedoList.pop_back();
        for (; excess > 0 && !m_UndoList.empty(); --excess)
            m_UndoList.pop_front();
    }

    // Newest first, so that a command that owns something another, older one refers to goes
    // first.
    void ClearUndoList()
    {
        while (!m_UndoList.empty())
            m_UndoList.pop_back();
    }
    void ClearRedoList()
    {
        while (!m_RedoList.empty())
            m_RedoList.pop_front();
    }

protected:
    virtual void UndoCommand(T* cmd) = 0;
    virtual void RedoCommand(T* cmd) = 0;

private:
    static T* At(const std::deque<std::unique_ptr<T>>& list, int i)
    {
        return i >= 0 && i < int(list.size()) ? list[size_t(i)].get() : nullptr;
    }

    int m_nUndoLevel;
    std::deque<std::unique_ptr<T>> m_UndoList;
    std::deque<std::unique_ptr<T>> m_RedoList;
};
