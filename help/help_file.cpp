/*
 * Parses a help text into topics of blocks and spans, renders them as HTML and searches them.
 * ParseHelpFile works line by line, gathers paragraphs and passes each block through ParseSpans,
 * while THelpFile::Add keeps the key and context lookups in step with Topics. Links stay keys
 * until a topic is rendered or made searchable, so they may name a topic further down. THelpSearch
 * folds all text once into two long strings; PiecesHolding scans these and returns positions in
 * the index or in Topics.
 */
#include "help/help_file.h"

#include <string.h>

#include <algorithm>
#include <charconv>
#include <iterator>

#include "base/markup_text.h"
#include "base/search_fold.h"

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key)
    if (!IsKeyChar(c)) return false;
  return true;
}

// The whole key has to be a decimal number that fits 32 bits: "12" gives 12, while "12a" and "-1"
// give none.
std::optional<uint32_t> ContextNumber(std::string_view key) {
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
  if (ec != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return value;
}

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }

constexpr std::string_view kEllipsis = "…";

// `s` cut to at most `limit` bytes, never inside a UTF-8 character.
std::string_view CutAt(std::string_view s, std::size_t limit) {
  if (s.size() <= limit) return s;
  // s[end] is the first byte dropped, and a continuation byte there means the cut falls inside a
  // character. With a three-byte character at 3 to 5 and a limit of 5, end steps back to 3.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

// A block's text within the limit; what is cut is marked.
std::string CappedText(std::string_view s) {
  if (s.size() <= kMaxHelpBlockBytes) return std::string(s);
  std::string out(CutAt(s, kMaxHelpBlockBytes - kEllipsis.size()));
  out += kEllipsis;
  return out;
}

// Inline text with [[key]] and [[key|text]] links.
std::vector<THelpSpan> ParseSpans(std::string_view text) {
  std::vector<THelpSpan> spans;
  // An empty Link marks plain text. Neighbouring plain pieces are joined, so a rejected link
  // becomes part of the text around it.
  auto add_plain = [&spans](std::string_view s) {
    if (s.empty()) return;
    if (!spans.empty() && spans.back().Link.empty())
      spans.back().Text += s;
    else
      spans.push_back({std::string(s), {}});
  };
  while (!text.empty()) {
    // "see [[12|Setup]] now" gives the spans "see ", a link to 12 shown as Setup, and " now". An
    // opening without its closing brackets ends the loop and stays as plain text.
    const std::size_t open = text.find("[[");
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find("]]", open + 2);
    if (close == std::string_view::npos) break;
    add_plain(text.substr(0, open));
    const std::string_view inner = text.substr(open + 2, close - open - 2);
    const std::size_t bar = inner.find('|');
    const std::string_view key = TrimBlanks(inner.substr(0, bar));
    const std::string_view label =
        bar == std::string_view::npos ? std::string_view() : TrimBlanks(inner.substr(bar + 1));
    if (IsValidKey(key))
      spans.push_back({std::string(label), std::string(key)});
    else
      add_plain(text.substr(open, close + 2 - open));
    text.remove_prefix(close + 2);
  }
  add_plain(text);
  return spans;
}

std::string RenderSpans(const THelpFile& file, const std::vector<THelpSpan>& spans) {
  std::string out;
  for (const THelpSpan& span : spans) {
    if (span.Link.empty()) {
      out += EscapeMarkup(span.Text);
      continue;
    }
    const THelpTopic* target = file.Find(span.Link);
    // A link without its own text shows the target's title, or the bare key when there is no such
    // topic; in that case it is also not made clickable.
    const std::string& label = !span.Text.empty() ? span.Text : target ? target->Title : span.Link;
    if (!target) {
      out += EscapeMarkup(label);
      continue;
    }
    out += "<a href=\"topic:" + target->Key + "\">" + EscapeMarkup(label) + "</a>";
  }
  return out;
}

}  // namespace

const THelpTopic* THelpFile::Find(std::string_view key) const {
  const auto found = by_key_.find(std::string(key));
  return found == by_key_.end() ? nullptr : &Topics[found->second];
}

const THelpTopic* THelpFile::FindContext(uint32_t context) const {
  const auto found = by_context_.find(context);
  return found == by_context_.end() ? nullptr : &Topics[found->second];
}

bool THelpFile::Add(THelpTopic topic) {
  // Both lookups store the index the topic is about to get, so they are filled before push_back. A
  // repeated key is refused before anything is stored; a repeated context number is not, as with
  // the keys 7 and 007.
  if (!by_key_.emplace(topic.Key, Topics.size()).second) return false;
  if (topic.Context) by_context_.emplace(*topic.Context, Topics.size());
  Topics.push_back(std::move(topic));
  return true;
}

THelpFile ParseHelpFile(std::string_view text) {
  THelpFile file;
  // A byte order mark left in place would hide a "==" at the start of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  THelpTopic* topic = nullptr;
  bool skipping = false;       // inside a topic that was rejected
  std::string paragraph;       // lines of the paragraph being gathered
  bool paragraph_cut = false;  // it reached the limit; the rest is dropped
  std::size_t line_number = 0;
  std::size_t untold_errors = 0;
  std::size_t keywords = 0;  // in the whole file

  // Errors past the limit are only counted, and the count is told in one last entry, so the list
  // holds at most kMaxHelpErrors + 1.
  auto error = [&](const std::string& what) {
    if (file.Errors.size() < kMaxHelpErrors)
      file.Errors.push_back("line " + std::to_string(line_number) + ": " + what);
    else
      ++untold_errors;
  };
  // Past a topic's limits its further blocks are dropped; a last … says so.
  std::size_t topic_bytes = 0;
  bool topic_full = false;
  auto add_block = [&](THelpBlock::TKind kind, std::string_view body) {
    if (topic_full) return;
    // The + 1 keeps the last place free for the block that marks the cut.
    if (topic->Blocks.size() + 1 >= kMaxHelpTopicBlocks || topic_bytes + body.size() > kMaxHelpTopicBytes) {
      topic->Blocks.push_back({THelpBlock::TKind::Paragraph, {{std::string(kEllipsis), {}}}});
      topic_full = true;
      return;
    }
    topic_bytes += body.size();
    topic->Blocks.push_back({kind, ParseSpans(body)});
  };
  // Ends the paragraph being gathered. Whatever starts another block calls this first, or the
  // blocks would be stored out of order; a keyword line does not, so a paragraph runs on past it.
  auto flush = [&]() {
    if (topic && !paragraph.empty()) {
      if (paragraph_cut) paragraph += kEllipsis;
      add_block(THelpBlock::TKind::Paragraph, paragraph);
    }
    paragraph.clear();
    paragraph_cut = false;
  };

  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    std::string_view raw = text.substr(0, lf);
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    ++line_number;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Tested before trimming, so only a '#' in the first column makes a comment; an indented one
    // is text. A comment line does not end a paragraph.
    if (!raw.empty() && raw.front() == '#' && raw.substr(0, 2) != "##") continue;
    const std::string_view line = TrimBlanks(raw);

    if (line.substr(0, 2) == "==") {
      // This has to come before topic changes, as the gathered paragraph belongs to the topic that
      // ends here.
      flush();
      std::string_view rest = TrimBlanks(line.substr(2));
      const std::size_t blank = rest.find_first_of(" \t");
      const std::string_view key = rest.substr(0, blank);
      const std::string_view title =
          blank == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(blank));
      topic = nullptr;
      // Set before the checks, so a rejected topic's lines are dropped until the next "==" line;
      // only a topic that was added clears it.
      skipping = true;
      if (file.Topics.size() >= kMaxHelpTopics) {
        error("more than " + std::to_string(kMaxHelpTopics) + " topics; the rest of the file is ignored");
        break;
      }
      if (!IsValidKey(key)) {
        error("a topic needs a key of letters, digits, '_' or '-'");
      } else if (!file.Add(
                     {std::string(key), ContextNumber(key), std::string(CutAt(title, kMaxHelpTitleBytes)), {}, {}})) {
        error("topic " + std::string(key) + " appears twice; the first one is kept");
      } else {
        topic = &file.Topics.back();
        skipping = false;
        topic_bytes = 0;
        topic_full = false;
      }
      continue;
    }
    // Comes before the test for a missing topic, so lines of a rejected topic do not each add an
    // error about text before the first one.
    if (skipping || topic_full) continue;
    if (!topic) {
      if (!line.empty()) error("text before the first topic is ignored");
      continue;
    }
    if (line.empty()) {
      flush();
    } else if (line.substr(0, 2) == "##") {
      flush();
      add_block(THelpBlock::TKind::Heading, CappedText(TrimBlanks(line.substr(2))));
    } else if (line.substr(0, 2) == "@ ") {
      // Keywords, separated by ';' or '、', within the topic's room.
      const std::string_view list = TrimBlanks(line.substr(2));
      auto keep = [&](std::string_view word) {
        word = TrimBlanks(word);
        if (word.empty() || topic_bytes + word.size() > kMaxHelpTopicBytes) return;
        // The count steps one past the limit when the error is told, so the error appears once and
        // later words stop at the next test.
        if (keywords == kMaxHelpKeywords) {
          error("more than " + std::to_string(kMaxHelpKeywords) + " keywords; the rest are ignored");
          ++keywords;
        }
        if (keywords > kMaxHelpKeywords) return;
        ++keywords;
        topic->Keywords.emplace_back(CutAt(word, kMaxHelpTitleBytes));
        topic_bytes += word.size();
      };
      std::size_t start = 0;
      for (std::size_t i = 0; i < list.size();) {
        // The Japanese comma takes three bytes in UTF-8. In "a;b、c" the separators are found at 1
        // and 3, start moves to 2 and then 6, and the call after the loop keeps "c".
        const std::size_t separator = list[i] == ';' ? 1 : list.substr(i, 3) == "、" ? 3 : 0;
        if (!separator) {
          ++i;
          continue;
        }
        keep(list.substr(start, i - start));
        i += separator;
        start = i;
      }
      keep(list.substr(start));
    } else if (line.substr(0, 2) == "- ") {
      // A bullet is a single line; plain text on the next line starts a paragraph.
      flush();
      add_block(THelpBlock::TKind::Bullet, CappedText(TrimBlanks(line.substr(2))));
    } else if (!paragraph_cut) {
      // Japanese runs on without a blank; Latin words need one.
      const bool blank = !paragraph.empty() && IsAscii(paragraph.back()) && IsAscii(line.front());
      // Room is kept for the … that a cut adds.
      const std::size_t used = paragraph.size() + (blank ? 1 : 0) + kEllipsis.size();
      const std::string_view kept = CutAt(line, used < kMaxHelpBlockBytes ? kMaxHelpBlockBytes - used : 0);
      if (blank && !kept.empty()) paragraph += ' ';
      paragraph += kept;
      // Once a line was shortened, further lines are skipped until flush adds the mark and clears
      // the flag.
      paragraph_cut = kept.size() < line.size();
    }
  }
  flush();
  if (untold_errors) file.Errors.push_back("and " + std::to_string(untold_errors) + " more problems");
  return file;
}

std::string RenderTopicHtml(const THelpFile& file, const THelpTopic& topic) {
  std::string out = "<h2>" + EscapeMarkup(topic.Title) + "</h2>\n";
  bool in_list = false;
  for (const THelpBlock& block : topic.Blocks) {
    const bool bullet = block.Kind == THelpBlock::TKind::Bullet;
    // Bullets in a row share one list. For paragraph, bullet, bullet, heading, it opens before the
    // first bullet and closes before the heading; a list still open after the last block is closed
    // below.
    if (bullet && !in_list) out += "<ul>\n";
    if (!bullet && in_list) out += "</ul>\n";
    in_list = bullet;
    const std::string body = RenderSpans(file, block.Spans);
    switch (block.Kind) {
      case THelpBlock::TKind::Paragraph:
        out += "<p>" + body + "</p>\n";
        break;
      case THelpBlock::TKind::Heading:
        out += "<h3>" + body + "</h3>\n";
        break;
      case THelpBlock::TKind::Bullet:
        out += "<li>" + body + "</li>\n";
        break;
    }
  }
  if (in_list) out += "</ul>\n";
  return out;
}

std::string RenderMissingTopicHtml(const THelpFile& file, uint32_t context) {
  std::string out = "<h2>トピックが見つかりません</h2>\n<p>コンテキスト番号 " + std::to_string(context) +
                    " のトピックは、このヘルプファイルにありません。</p>\n";
  // The way to the contents is offered only when the file has that topic.
  if (file.Find(kContentsKey))
    out += "<p><a href=\"topic:" + std::string(kContentsKey) + "\">目次</a>から探してください。</p>\n";
  return out;
}

namespace {
// What a search looks through: title, keywords and the text as shown.
std::string SearchableText(const THelpFile& file, const THelpTopic& topic) {
  std::string all = topic.Title;
  for (const std::string& k : topic.Keywords) all += "\n" + k;
  for (const THelpBlock& block : topic.Blocks) {
    all += '\n';
    for (const THelpSpan& span : block.Spans) {
      const THelpTopic* target = span.Link.empty() ? nullptr : file.Find(span.Link);
      // Chooses the text as RenderSpans does, so that a search finds what the reader sees; the two
      // have to change together.
      all += !span.Text.empty() ? span.Text : target ? target->Title : span.Link;
    }
  }
  return FoldForSearch(all);
}
}  // namespace

std::vector<THelpIndexEntry> KeywordIndex(const THelpFile& file) {
  std::vector<THelpIndexEntry> index;
  for (const THelpTopic& topic : file.Topics) {
    if (!topic.Title.empty()) index.push_back({topic.Title, topic.Key});
    for (const std::string& k : topic.Keywords) index.push_back({k, topic.Key});
  }
  // A stable sort by text alone leaves equal texts in file order, so repeats within one topic lie
  // side by side, where unique can drop them.
  std::stable_sort(index.begin(), index.end(),
                   [](const THelpIndexEntry& a, const THelpIndexEntry& b) { return a.Text < b.Text; });
  index.erase(std::unique(index.begin(), index.end()), index.end());
  return index;
}

namespace {

// The words of a query: split at blanks, a full-width blank among them.
std::vector<std::string> QueryWords(std::string_view query) {
  std::vector<std::string> words;
  const std::string folded = FoldForSearch(query);
  std::string_view rest = folded;
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    // Folding made a full-width blank a blank.
    const std::size_t end = rest.find_first_of(" \t\r\n");
    words.emplace_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
  }
  return words;
}

// The pieces of `text` (pieces begin at `starts`) that hold `word`, in
// order: one pass of memmem over the whole text.
std::vector<std::size_t> PiecesHolding(const std::string& text, const std::vector<std::size_t>& starts,
                                       std::string_view word) {
  std::vector<std::size_t> found;
  std::size_t at = 0;
  while (at < text.size()) {
    const void* hit = memmem(text.data() + at, text.size() - at, word.data(), word.size());
    if (!hit) break;
    const auto offset = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    // upper_bound gives the first piece starting after the hit, and the one before it holds the
    // hit: with starts 0, 5, 9 and a hit at 6 it gives 2, so the piece is 1. This needs the first
    // start to be 0.
    const std::size_t piece =
        static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    found.push_back(piece);
    // Going on at the next piece reports each one once and in ascending order, which the
    // intersection in Topics relies on.
    at = piece + 1 < starts.size() ? starts[piece + 1] : text.size();
  }
  return found;
}

}  // namespace

THelpSearch::THelpSearch(const THelpFile& file) : index_(KeywordIndex(file)) {
  for (const THelpIndexEntry& entry : index_) {
    index_starts_.push_back(index_text_.size());
    index_text_ += FoldForSearch(entry.Text);
    index_text_ += '\n';
  }
  for (const THelpTopic& topic : file.Topics) {
    topic_starts_.push_back(topic_text_.size());
    topic_text_ += SearchableText(file, topic);
    // A topic's text has line ends of its own, so a null byte separates topics. Index lines can
    // end in a line end.
    topic_text_ += '\0';
  }
}

// Takes what was typed as one phrase, inner blanks included, and returns positions in index_.
// Nothing but blanks lists every line.
std::vector<std::size_t> THelpSearch::IndexLines(std::string_view typed) const {
  const std::string folded = FoldForSearch(typed);
  const std::string_view wanted = TrimBlanks(folded);
  if (wanted.empty()) {
    std::vector<std::size_t> all(index_.size());
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
  }
  // A line never holds a line end.
  if (wanted.find('\n') != std::string::npos) return {};
  return PiecesHolding(index_text_, index_starts_, wanted);
}

// A topic has to hold all the words, in any order and anywhere in its text. A query without words
// finds nothing.
std::vector<std::size_t> THelpSearch::Topics(std::string_view query) const {
  std::vector<std::size_t> found;
  bool first = true;
  for (const std::string& word : QueryWords(query)) {
    // A word with a null byte could match across the end of one topic into the next.
    if (word.find('\0') != std::string::npos) return {};
    std::vector<std::size_t> holding = PiecesHolding(topic_text_, topic_starts_, word);
    if (first) {
      found = std::move(holding);
      first = false;
    } else {
      std::vector<std::size_t> both;
      // Both lists are ascending, as set_intersection requires: {0, 2, 5} and {2, 3, 5} leave {2,
      // 5}.
      std::set_intersection(found.begin(), found.end(), holding.begin(), holding.end(), std::back_inserter(both));
      found = std::move(both);
    }
    if (found.empty()) break;
  }
  return found;
}

std::vector<const THelpTopic*> SearchTopics(const THelpFile& file, std::string_view query) {
  std::vector<const THelpTopic*> found;
  // Folds the whole file on each call, so for repeated queries one THelpSearch should be kept. The
  // results point into file.Topics and are valid only as long as it is unchanged.
  for (std::size_t topic : THelpSearch(file).Topics(query)) found.push_back(&file.Topics[topic]);
  return found;
}
