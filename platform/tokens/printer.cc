#include "platform/tokens/printer.h"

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
      out_ += open_char(group->delimiter);
      if (group->tokens().empty()) {
        out_ += close_char(group->delimiter);
      } else {
        space_ = Space::Needed;
        seq(group->tokens());
        begin(close_char(group->delimiter), 1);
        out_ += close_char(group->delimiter);
      }
      space_ = Space::Needed;
    } else if (const auto* ident = token.ident()) {
      begin(ident->raw            ? 'r'
            : ident->text.empty() ? ' '
                                  : ident->text[0],
            ident->text.size() + (ident->raw ? 2 : 0));
      if (ident->raw) out_ += "r#";
      out_ += ident->text;
      space_ = Space::Needed;
    } else if (const auto* punct = token.punct()) {
      begin(punct->ch, 1);
      out_ += punct->ch;
      if (punct->join == PunctJoin::Alone) {
        space_ = Space::Needed;
      } else {
        space_ = punct->ch == '/' ? Space::BeforeCommentChar : Space::None;
      }
    } else {
      const std::string_view text = token.literal()->text;
      begin(text.empty() ? ' ' : text[0], text.size());
      out_ += text;
      space_ = Space::Needed;
    }
    if (file_ != nullptr && out_.size() >= kPieceSize) flush();
  }

  void flush() {
    std::fwrite(out_.data(), 1, out_.size(), file_);
    out_.clear();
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
      out_ += ' ';
    } else if (space_ == Space::Needed) {
      if (wrap_column_ != 0 && out_.size() - line_start_ + 1 + length > wrap_column_) {
        out_ += '\n';
        line_start_ = out_.size();
      } else {
        out_ += ' ';
      }
    }
  }

  static constexpr std::size_t kPieceSize = 64 * 1024;

  std::string& out_;
  std::size_t wrap_column_;  // 0: no wrapping
  std::FILE* file_ = nullptr;
  std::size_t line_start_ = 0;
  Space space_ = Space::None;
};

}  // namespace

void append_printed_tokens(std::string& out, std::span<const TokenNode> tokens) {
  Printer(out, std::size_t{0}).seq(tokens);
}

std::string print_tokens(const TokenSeq& tokens, std::size_t wrap_column) {
  std::string out;
  Printer(out, wrap_column).seq(tokens);
  return out;
}

void print_tokens_to(const TokenSeq& tokens, std::FILE* file) {
  std::string buffer;
  Printer printer(buffer, file);
  printer.seq(tokens);
  printer.flush();
}

std::string print_token(const TokenNode& token) {
  std::string out;
  Printer(out, std::size_t{0}).node(token);
  return out;
}

}  // namespace orvek
