#pragma once
// How tall a document the editor's text view can lay out. Qt's text layout places a document's
// lines at fixed-point positions of at most 8,388,607 pixels from its top; past that it never
// finishes, and the program stops answering. A document that would reach that far is found out
// before it is shown, by laying it out away from the view as far as needed.

#include <QtGlobal>

#include <functional>

class QTextDocument;

// The height the editor lets a document reach: a quarter below the layout's limit, so that a
// narrower window than the one it was measured at still lays it out.
constexpr qreal kMaxTextLayoutHeight = 8388607 * 0.75;

// Whether the document, laid out at textWidth, stays within kMaxTextLayoutHeight. progress is
// told how far the measuring has come (0-100) and answers false to stop it (the answer is then
// false too). Short documents are known to fit without being laid out.
bool FitsTextLayout(QTextDocument& doc, qreal textWidth,
                    const std::function<bool(int percent)>& progress = {});
