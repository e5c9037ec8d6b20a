#include "platform/tokens/printer.h"

namespace orvek {
namespace {

class Printer {
 public:
  explicit Printer(std::string& out) : out_(out) {}

  void seq(const TokenSeq& tokens) {
    for (const TokenNode& token : tokens) node(token);
  }

  void node(const TokenNode& token) {
    if (const auto* group = token.group()) {
      if (group->delimiter == GroupDelimiter::Invisible) {
        seq(group->tokens());
        return;
      }
      begin(open_char(group->delimiter));
      out_ += open_char(group->delimiter);
      if (group->tokens().empty()) {
        out_ += close_char(group->delimiter);
      } else {
        space_ = Space::Needed;
        seq(group->tokens());
        begin(close_char(group->delimiter));
        out_ += close_char(group->delimiter);
      }
      space_ = Space::Needed;
    } else if (const auto* ident = token.ident()) {
      begin(ident->raw ? 'r' : ident->text.empty() ? ' ' : ident->text[0]);
      if (ident->raw) out_ += "r#";
      out_ += ident->text;
      space_ = Space::Needed;
    } else if (const auto* punct = token.punct()) {
      begin(punct->ch);
      out_ += punct->ch;
      if (punct->join == PunctJoin::Alone) {
        space_ = Space::Needed;
      } else {
        space_ = punct->ch == '/' ? Space::BeforeCommentChar : Space::None;
      }
    } else {
      const std::string_view text = token.literal()->text;
      begin(text.empty() ? ' ' : text[0]);
      out_ += text;
      space_ = Space::Needed;
    }
  }

 private:
  // What separates the previous token from the next.
  enum class Space : std::uint8_t {
    None,               // nothing: the start, or after a joint punctuation character
    Needed,             // one space
    BeforeCommentChar,  // after a joint `/`: a space only where `/` or `*` would open a comment
  };

  void begin(char first) {
    if (space_ == Space::Needed ||
        (space_ == Space::BeforeCommentChar && (first == '/' || first == '*'))) {
      out_ += ' ';
    }
  }

  std::string& out_;
  Space space_ = Space::None;
};

}  // namespace

std::string print_tokens(const TokenSeq& tokens) {
  std::string out;
  Printer(out).seq(tokens);
  return out;
}

std::string print_token(const TokenNode& token) {
  std::string out;
  Printer(out).node(token);
  return out;
}

}  // namespace orvek
