#include "ui_toolkit/text_breaks.hpp"

#include <QString>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace ui_toolkit {
namespace {

// Byte offset in the UTF-8 text of every UTF-16 index of its QString.
std::vector<std::size_t> utf8_offsets(const QString& s) {
    std::vector<std::size_t> at(static_cast<std::size_t>(s.size()) + 1, 0);
    std::size_t bytes = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        at[static_cast<std::size_t>(i)] = bytes;
        const char16_t c = s.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size()) {
            at[static_cast<std::size_t>(i + 1)] = bytes;
            bytes += 4;
            ++i;
        } else {
            bytes += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    at[static_cast<std::size_t>(s.size())] = bytes;
    return at;
}

}  // namespace

TextBreaks text_breaks(std::string_view text) {
    TextBreaks out;
    QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const std::vector<std::size_t> at = utf8_offsets(s);
    {
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, s);
        for (qsizetype p = 0; p >= 0; p = graphemes.toNextBoundary())
            out.graphemes.push_back(at[static_cast<std::size_t>(p)]);
        QTextBoundaryFinder words(QTextBoundaryFinder::Word, s);
        for (qsizetype p = 0; p >= 0; p = words.toNextBoundary()) {
            const auto reasons = words.boundaryReasons();
            if (reasons & QTextBoundaryFinder::StartOfItem) out.word_starts.push_back(at[static_cast<std::size_t>(p)]);
            if (reasons & QTextBoundaryFinder::EndOfItem) out.word_ends.push_back(at[static_cast<std::size_t>(p)]);
        }
    }
    // The text may be a password being edited: the copy is overwritten
    // before it is freed (the finders that shared it are gone).
    s.fill(QChar(u'\0'));
    // A text that was not valid UTF-8 came back with replacement characters:
    // its offsets no longer match, so it is split by code units instead.
    if (out.graphemes.back() != text.size()) {
        out = {};
        for (std::size_t i = 0; i <= text.size(); ++i)
            if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) out.graphemes.push_back(i);
    }
    return out;
}

std::size_t TextBreaks::next_grapheme(std::size_t pos) const {
    auto it = std::upper_bound(graphemes.begin(), graphemes.end(), pos);
    return it == graphemes.end() ? graphemes.back() : *it;
}

std::size_t TextBreaks::prev_grapheme(std::size_t pos) const {
    auto it = std::lower_bound(graphemes.begin(), graphemes.end(), pos);
    return it == graphemes.begin() ? 0 : *std::prev(it);
}

std::size_t TextBreaks::floor_grapheme(std::size_t pos) const {
    auto it = std::upper_bound(graphemes.begin(), graphemes.end(), pos);
    return it == graphemes.begin() ? 0 : *std::prev(it);
}

std::size_t TextBreaks::next_word_end(std::size_t pos) const {
    auto it = std::upper_bound(word_ends.begin(), word_ends.end(), pos);
    return it == word_ends.end() ? graphemes.back() : *it;
}

std::size_t TextBreaks::prev_word_start(std::size_t pos) const {
    auto it = std::lower_bound(word_starts.begin(), word_starts.end(), pos);
    return it == word_starts.begin() ? 0 : *std::prev(it);
}

}  // namespace ui_toolkit
