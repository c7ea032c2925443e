#pragma once
// One node of a settings key tree. A node with children is a key, a node without children that
// has a parent is a value; the text form is nested elements of plain text, one per line, with no
// escaping (see Serialize).

#include "platform/base/CObject.h"

#include <QString>

#include <memory>
#include <vector>

class CBCGPXMLNode : public CObject
{
public:
    explicit CBCGPXMLNode(const QString& name = {});
    ~CBCGPXMLNode() override = default;
    CBCGPXMLNode(const CBCGPXMLNode&) = delete;
    CBCGPXMLNode& operator=(const CBCGPXMLNode&) = delete;

    const QString& GetName() const { return m_strName; }
    void SetName(const QString& name) { m_strName = name; }
    const QString& GetValue() const { return m_strValue; }
    void SetValue(const QString& value) { m_strValue = value; }
    CBCGPXMLNode* GetParent() const { return m_pParent; }

    const std::vector<std::unique_ptr<CBCGPXMLNode>>& Children() const { return m_children; }
    // The first child of that name (exact comparison), or null.
    CBCGPXMLNode* FindChild(const QString& name) const;
    // A key and a value of the same name can sit side by side under one key (a profile's
    // "Start" value beside its "\Start" options): keys are looked up past value lines, and
    // values past keys, so neither swallows the other.
    CBCGPXMLNode* FindKeyChild(const QString& name) const;
    CBCGPXMLNode* FindValueChild(const QString& name) const;
    // Appends a new child and returns it.
    CBCGPXMLNode* AddChild(const QString& name);
    void AddChild(std::unique_ptr<CBCGPXMLNode> child);
    // Deletes the child with its subtree; false when it is not a child of this node.
    bool RemoveChild(const CBCGPXMLNode* child);
    void RemoveAllChildren() { m_children.clear(); }
    // Whether node is this node or lies below it.
    bool Contains(const CBCGPXMLNode* node) const;

    // Inserts the node's text form (lines ending in "\n") at position and returns the number of
    // characters inserted.
    int Serialize(QString& text, int position) const;
    // Rebuilds the node from the element at the front of text and cuts that element out of it.
    // Children parsed before a failure stay.
    BOOL Parse(QString& text);

private:
    std::vector<std::unique_ptr<CBCGPXMLNode>> m_children;
    CBCGPXMLNode* m_pParent = nullptr;
    QString m_strName;
    QString m_strValue;
};

// Finds the element <name>...</name> in text (the first opening tag anywhere, closed at the
// matching depth), gives its content trimmed of white space and cuts the whole element out.
BOOL FindXmlElementContent(QString& text, const QString& name, QString& content);
