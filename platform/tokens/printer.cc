#include "platform/tokens/printer.h"

#include <cstring>

namespace orvek {
namespace {

class Printer {
 public:
  Printer(std::string& out, std::size_t wrap_column) : out_(out), wrap_column_(wrap_column) {}
  // Writes the text to `file` whenever a piece of it is ready, without wrapping.
  Printer(std::string& buffer, std::FILE* file) : out_(buffer), wrap_column_(0), file_(file) {}

  void seq(std::span<const TokenNode> tokens) {
    for (const TokenNode& token : tokens) node(token);
  }

  void node(const TokenNode& token) {
    if (const auto* group = token.group()) {
      if (group->delimiter == GroupDelimiter::Invisible) {
        seq(group->tokens());
        return;
      }
      begin(open_char(group->delimiter), 1);
      put(open_char(group->delimiter));
      if (group->tokens().empty()) {
        put(close_char(group->delimiter));
      } else {
        space_ = Space::Needed;
        seq(group->tokens());
        begin(close_char(group->delimiter), 1);
        put(close_char(group->delimiter));
      }
      space_ = Space::Needed;
    } else if (const auto* ident = token.ident()) {
      begin(ident->raw            ? 'r'
            : ident->text.empty() ? ' '
                                  : ident->text[0],
            ident->text.size() + (ident->raw ? 2 : 0));
      if (ident->raw) put("r#");
      put(ident->text);
      space_ = Space::Needed;
    } else if (const auto* punct = token.punct()) {
      begin(punct->ch, 1);
      put(punct->ch);
      if (punct->join == PunctJoin::Alone) {
        space_ = Space::Needed;
      } else {
        space_ = punct->ch == '/' ? Space::BeforeCommentChar : Space::None;
      }
    } else {
      const std::string_view text = token.literal()->text;
      begin(text.empty() ? ' ' : text[0], text.size());
      put(text);
      space_ = Space::Needed;
    }
  }

  // Hands the text still held to `out`, and to the file if there is one.
  void finish() {
    spill();
    if (file_ != nullptr) write_to_file();
  }

 private:
  // What separates the previous token from the next.
  enum class Space : std::uint8_t {
    None,               // nothing: the start, or after a joint punctuation character
    Needed,             // one space
    BeforeCommentChar,  // after a joint `/`: a space only where `/` or `*` would open a comment
  };

  // Before a token of `length` characters starting with `first`: the separator, a line feed
  // instead of a space where the token would pass the wrap column.
  void begin(char first, std::size_t length) {
    if (space_ == Space::BeforeCommentChar && (first == '/' || first == '*')) {
      put(' ');
    } else if (space_ == Space::Needed) {
      if (wrap_column_ != 0 && written() - line_start_ + 1 + length > wrap_column_) {
        put('\n');
        line_start_ = written();
      } else {
        put(' ');
      }
    }
  }

  // Text goes to a small buffer of the printer's own first and to `out_` a block at a time,
  // which costs far less than growing `out_` a character at a time.
  void put(char ch) {
    if (pending_size_ == kPendingCapacity) spill();
    pending_[pending_size_++] = ch;
  }
  void put(std::string_view text) {
    if (text.size() > kPendingCapacity - pending_size_) {
      spill();
      if (text.size() > kPendingCapacity) {
        out_ += text;
        return;
      }
    }
    std::memcpy(pending_ + pending_size_, text.data(), text.size());
    pending_size_ += text.size();
  }
  void spill() {
    out_.append(pending_, pending_size_);
    pending_size_ = 0;
    if (file_ != nullptr && out_.size() >= kPieceSize) write_to_file();
  }
  [[nodiscard]] std::size_t written() const { return out_.size() + pending_size_; }

  void write_to_file() {
    std::fwrite(out_.data(), 1, out_.size(), file_);
    out_.clear();
  }

  static constexpr std::size_t kPieceSize = 64 * 1024;
  static constexpr std::size_t kPendingCapacity = 256;

  std::string& out_;
  std::size_t wrap_column_;  // 0: no wrapping
  std::FILE* file_ = nullptr;
  std::size_t line_start_ = 0;
  Space space_ = Space::None;
  std::size_t pending_size_ = 0;
  char pending_[kPendingCapacity];
};

}  // namespace

void append_printed_tokens(std::string& out, std::span<const TokenNode> tokens) {
  Printer printer(out, std::size_t{0});
  printer.seq(tokens);
  printer.finish();
}

std::string print_tokens(const TokenSeq& tokens, std::size_t wrap_column) {
  std::string out;
  Printer printer(out, wrap_column);
  printer.seq(tokens);
  printer.finish();
  return out;
}

void print_tokens_to(const TokenSeq& tokens, std::FILE* file) {
  std::string buffer;
  Printer printer(buffer, file);
  printer.seq(tokens);
  printer.finish();
}

std::string print_token(const TokenNode& token) {
  std::string out;
  append_printed_tokens(out, std::span(&token, 1));
  return out;
}

}  // namespace orvek
