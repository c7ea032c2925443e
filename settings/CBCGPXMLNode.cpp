/*
 * Keeps a tree of named nodes and converts it to and from an XML-like text, where a node holds
 * either child elements or one value in quotes. Parse first checks the nesting in one pass;
 * parseNode then descends recursively. FindXmlElementContent cuts each element out of the text it
 * is given, so what remains is what is still to be read. A parent owns its children, and AddChild
 * sets their pointer back to it.
 */
#include "settings/CBCGPXMLNode.h"

#include <algorithm>
#include <vector>

namespace {

// Key trees are a handful of levels deep; a file nested deeper than this is not one of ours, and
// following it would exhaust the stack.
constexpr int kMaxDepth = 256;

BOOL parseNode(CBCGPXMLNode& node, QString& text, int depth);

// Whether the elements of the text nest deeper than kMaxDepth, in one pass over it. Every level
// of the parser below copies what it holds, so it would spend the file's size times the depth
// before it reached the limit itself. Values (text in quotes right after an element's opening)
// are skipped to their closing tag, so a "<" inside one is not taken for an element.
bool nestsTooDeep(const QString& text)
{
    const QStringView view(text);
    std::vector<QStringView> open;
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < view.size() && view[i].isSpace())
            ++i;
    };
    while (i < view.size()) {
        if (view[i] != u'<') {
            ++i;
            continue;
        }
        const qsizetype end = view.indexOf(u'>', i);
        // Unfinished text is not judged here; false only lets parseNode go on and reject it.
        if (end < 0)
            return false;
        if (i + 1 < view.size() && view[i + 1] == u'/') {
            if (!open.empty() && view.sliced(i + 2, end - i - 2) == open.back())
                open.pop_back();
            i = end + 1;
            continue;
        }
        open.push_back(view.sliced(i + 1, end - i - 1));
        // parseNode counts the root as depth 0 and accepts depth 256, which makes 257 elements
        // open at once; the 258th is too deep.
        if (open.size() > size_t(kMaxDepth) + 1)
            return true;
        i = end + 1;
        skipSpace();
        if (i < view.size() && view[i] == u'"') {
            const QString close = QStringLiteral("</") + open.back().toString() + u'>';
            const qsizetype closePos = view.indexOf(close, i);
            if (closePos < 0)
                return false;
            open.pop_back();
            i = closePos + close.size();
        }
    }
    return false;
}

} // namespace

CBCGPXMLNode::CBCGPXMLNode(const QString& name) : m_strName(name) {}

CBCGPXMLNode* CBCGPXMLNode::FindChild(const QString& name) const
{
    for (const auto& child : m_children)
        if (child->m_strName == name)
            return child.get();
    return nullptr;
}

// A childless node with an empty value may be an empty key or an empty value, so this and
// FindValueChild both accept it. Of several matches the first wins.
CBCGPXMLNode* CBCGPXMLNode::FindKeyChild(const QString& name) const
{
    for (const auto& child : m_children)
        if (child->m_strName == name && (!child->m_children.empty() || child->m_strValue.isEmpty()))
            return child.get();
    return nullptr;
}

CBCGPXMLNode* CBCGPXMLNode::FindValueChild(const QString& name) const
{
    for (const auto& child : m_children)
        if (child->m_strName == name && child->m_children.empty())
            return child.get();
    return nullptr;
}

CBCGPXMLNode* CBCGPXMLNode::AddChild(const QString& name)
{
    AddChild(std::make_unique<CBCGPXMLNode>(name));
    return m_children.back().get();
}

void CBCGPXMLNode::AddChild(std::unique_ptr<CBCGPXMLNode> child)
{
    child->m_pParent = this;
    m_children.push_back(std::move(child));
}

// Compares addresses, not names. Erasing destroys the child with its whole subtree, so pointers
// into it must not be used afterwards.
bool CBCGPXMLNode::RemoveChild(const CBCGPXMLNode* child)
{
    const auto it = std::find_if(m_children.begin(), m_children.end(),
                                 [child](const auto& c) { return c.get() == child; });
    if (it == m_children.end())
        return false;
    m_children.erase(it);
    return true;
}

// Walks up from the node through its parents; a node contains itself, and null gives false.
bool CBCGPXMLNode::Contains(const CBCGPXMLNode* node) const
{
    for (; node; node = node->m_pParent)
        if (node == this)
            return true;
    return false;
}

// Returns the number of characters inserted, which tells the caller where the next sibling goes:
// <a>"1"</a> and its line feed are 11, so after position 0 comes 11. A root without children is
// written as an empty pair of tags.
int CBCGPXMLNode::Serialize(QString& text, int position) const
{
    if (m_children.empty() && m_pParent) {
        // Both arguments go in with one call, so a "%2" inside the name is not taken for a place
        // marker.
        const QString line = QStringLiteral("<%1>\"%2\"</%1>\n").arg(m_strName, m_strValue);
        text.insert(position, line);
        return int(line.size());
    }
    const QString open = QStringLiteral("<%1>\n").arg(m_strName);
    text.insert(position, open);
    int inserted = int(open.size());
    for (const auto& child : m_children)
        inserted += child->Serialize(text, position + inserted);
    const QString close = QStringLiteral("</%1>\n").arg(m_strName);
    text.insert(position + inserted, close);
    return inserted + int(close.size());
}

BOOL CBCGPXMLNode::Parse(QString& text)
{
    if (nestsTooDeep(text)) {
        m_strValue.clear();
        RemoveAllChildren();
        return FALSE;
    }
    return parseNode(*this, text, 0);
}

namespace {

BOOL parseNode(CBCGPXMLNode& node, QString& text, int depth)
{
    node.SetValue({});
    node.RemoveAllChildren();
    if (depth > kMaxDepth)
        return FALSE;

    text = text.trimmed();
    if (!text.startsWith(u'<'))
        return FALSE;
    const qsizetype end = text.indexOf(u'>');
    if (end < 0)
        return FALSE;
    node.SetName(text.mid(1, end - 1));

    QString content;
    if (!FindXmlElementContent(text, node.GetName(), content))
        return FALSE;
    if (content.isEmpty())
        return TRUE;
    if (content.startsWith(u'"')) {
        // Takes off the first and last character. A lone quote would give a length of -1, which
        // max turns into 0 and so an empty value.
        node.SetValue(content.mid(1, std::max<qsizetype>(0, content.size() - 2)));
        return TRUE;
    }
    if (!content.startsWith(u'<'))
        return FALSE;
    // Each call cuts its element out of content, which was trimmed, so nothing remains after the
    // last child and the loop ends.
    while (!content.isEmpty()) {
        auto child = std::make_unique<CBCGPXMLNode>();
        if (!parseNode(*child, content, depth + 1))
            return FALSE;
        node.AddChild(std::move(child));
    }
    return TRUE;
}

} // namespace

// Counts nested elements of the same name to find the matching end: in <a><a></a></a> the depth
// goes 2, 1, 0, and the second closing tag is taken. On failure text and content stay as they
// were.
BOOL FindXmlElementContent(QString& text, const QString& name, QString& content)
{
    const QString open = u'<' + name + u'>';
    const QString close = QStringLiteral("</") + name + u'>';
    const qsizetype openPos = text.indexOf(open);
    if (openPos < 0)
        return FALSE;
    const qsizetype start = openPos + open.size();

    qsizetype closePos = -1;
    int depth = 1;
    for (qsizetype i = start; i + close.size() <= text.size();) {
        if (text[i] != u'<') {
            ++i;
            continue;
        }
        if (QStringView(text).sliced(i).startsWith(open)) {
            ++depth;
            i += open.size();
        } else if (QStringView(text).sliced(i).startsWith(close)) {
            if (--depth == 0) {
                closePos = i;
                break;
            }
            i += close.size();
        } else {
            ++i;
        }
    }
    if (closePos < 0)
        return FALSE;

    content = text.mid(start, closePos - start).trimmed();
    text.remove(openPos, closePos + close.size() - openPos);
    return TRUE;
}
