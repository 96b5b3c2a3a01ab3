#include "shell/dataset/DataSetFilter.h"

#include <cctype>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks::detail {

namespace {

struct Operand {
    int field = -1; // -1: a literal
    Variant value;
};

enum class CmpOp { Eq, Ne, Lt, Gt, Le, Ge };

enum class Tok { End, Ident, Text, Number, LParen, RParen, Comma, Op };

struct Token {
    Tok kind = Tok::End;
    std::string text; // identifier, text literal content, number text or operator
};

class FilterError : public std::exception {
public:
    explicit FilterError(std::string why) : why_(std::move(why)) {}
    const std::string& Why() const { return why_; }

private:
    std::string why_;
};

} // namespace

struct DataSetFilter::Node {
    enum class Kind { Or, And, Not, Compare, In, IsNull } kind;
    std::vector<std::unique_ptr<Node>> kids;
    CmpOp op = CmpOp::Eq;
    Operand a, b;
    std::vector<Operand> list;
    bool negate = false; // "is not null"
};

namespace {

using Node = DataSetFilter::Node;

class Parser {
public:
    Parser(const std::string& text, const std::vector<TFieldDef>& fields) : s_(text), fields_(fields) {}

    std::unique_ptr<Node> Parse() {
        Advance();
        auto n = ParseOr();
        if (tok_.kind != Tok::End)
            throw FilterError("texto inesperado '" + tok_.text + "'");
        return n;
    }

private:
    bool IsKeyword(const char* kw) const { return tok_.kind == Tok::Ident && SameText(tok_.text, kw); }

    void Advance() {
        while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_])))
            ++pos_;
        tok_ = Token{};
        if (pos_ >= s_.size())
            return;
        const char c = s_[pos_];
        if (c == '(' || c == ')' || c == ',') {
            tok_.kind = c == '(' ? Tok::LParen : (c == ')' ? Tok::RParen : Tok::Comma);
            tok_.text = std::string(1, c);
            ++pos_;
            return;
        }
        if (c == '=' || c == '<' || c == '>') {
            tok_.kind = Tok::Op;
            tok_.text = std::string(1, c);
            ++pos_;
            if (pos_ < s_.size() &&
                ((c == '<' && (s_[pos_] == '>' || s_[pos_] == '=')) || (c == '>' && s_[pos_] == '=')))
                tok_.text += s_[pos_++];
            return;
        }
        if (c == '\'') {
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size())
                    throw FilterError("texto sem aspa de fechamento");
                if (s_[pos_] == '\'') {
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
                        tok_.text += '\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                tok_.text += s_[pos_++];
            }
            tok_.kind = Tok::Text;
            return;
        }
        auto digit = [&](size_t p) { return p < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p])); };
        if (digit(pos_) || ((c == '-' || c == '+' || c == '.') && digit(pos_ + 1)) ||
            ((c == '-' || c == '+') && pos_ + 2 < s_.size() && s_[pos_ + 1] == '.' && digit(pos_ + 2))) {
            tok_.kind = Tok::Number;
            if (c == '-' || c == '+')
                tok_.text += s_[pos_++];
            bool sep = false;
            while (pos_ < s_.size()) {
                const char d = s_[pos_];
                if (std::isdigit(static_cast<unsigned char>(d))) {
                    tok_.text += d;
                    ++pos_;
                } else if (!sep && (d == '.' || (d == ',' && listDepth_ == 0)) && digit(pos_ + 1)) {
                    tok_.text += '.';
                    sep = true;
                    ++pos_;
                } else {
                    break;
                }
            }
            return;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
                tok_.text += s_[pos_++];
            tok_.kind = Tok::Ident;
            return;
        }
        throw FilterError(std::string("caractere inesperado '") + c + "'");
    }

    void Expect(Tok kind, const char* what) {
        if (tok_.kind != kind)
            throw FilterError(std::string("esperado ") + what);
        Advance();
    }

    std::unique_ptr<Node> Binary(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->kids.push_back(std::move(l));
        n->kids.push_back(std::move(r));
        return n;
    }

    std::unique_ptr<Node> ParseOr() {
        auto l = ParseAnd();
        while (IsKeyword("or")) {
            Advance();
            l = Binary(Node::Kind::Or, std::move(l), ParseAnd());
        }
        return l;
    }

    std::unique_ptr<Node> ParseAnd() {
        auto l = ParseNot();
        while (IsKeyword("and")) {
            Advance();
            l = Binary(Node::Kind::And, std::move(l), ParseNot());
        }
        return l;
    }

    std::unique_ptr<Node> ParseNot() {
        if (IsKeyword("not")) {
            Advance();
            auto n = std::make_unique<Node>();
            n->kind = Node::Kind::Not;
            n->kids.push_back(ParseNot());
            return n;
        }
        if (tok_.kind == Tok::LParen) {
            Advance();
            auto n = ParseOr();
            Expect(Tok::RParen, "')'");
            return n;
        }
        return ParseCondition();
    }

    Operand ParseOperand() {
        Operand o;
        switch (tok_.kind) {
        case Tok::Text:
            o.value = Variant(tok_.text);
            break;
        case Tok::Number:
            if (tok_.text.find('.') != std::string::npos)
                o.value = Variant(Decimal::FromString(tok_.text));
            else
                o.value = Variant(StrToInt(tok_.text));
            break;
        case Tok::Ident: {
            if (SameText(tok_.text, "null"))
                break;
            for (size_t i = 0; i < fields_.size(); ++i)
                if (SameText(fields_[i].Name, tok_.text)) {
                    o.field = static_cast<int>(i);
                    break;
                }
            if (o.field < 0)
                throw FilterError("campo '" + tok_.text + "' não encontrado");
            break;
        }
        default:
            throw FilterError(tok_.kind == Tok::End ? "fim inesperado" : "texto inesperado '" + tok_.text + "'");
        }
        Advance();
        return o;
    }

    // Reads a literal as the type of the field it meets, once, so rows compare without conversions.
    void Bind(const Operand& fieldSide, Operand& literal) const {
        if (fieldSide.field < 0 || literal.field >= 0 || literal.value.IsNull())
            return;
        const TFieldDef& def = fields_[static_cast<size_t>(fieldSide.field)];
        if (KindOf(def.DataType) == CellKind::Str) {
            if (literal.value.Type() != VarType::String)
                literal.value = Variant(literal.value.AsString());
            return;
        }
        if (literal.value.Type() != VarType::String)
            return;
        TFieldDef loose = def;
        loose.Size = 0;
        try {
            literal.value = CoerceToField(loose, literal.value);
        } catch (const Exception&) {
            throw FilterError("valor '" + literal.value.AsString() + "' inválido para o campo " + def.Name);
        }
    }

    std::unique_ptr<Node> ParseCondition() {
        auto n = std::make_unique<Node>();
        n->a = ParseOperand();
        if (IsKeyword("is")) {
            Advance();
            n->kind = Node::Kind::IsNull;
            if (IsKeyword("not")) {
                n->negate = true;
                Advance();
            }
            if (!IsKeyword("null"))
                throw FilterError("esperado 'null'");
            Advance();
            return n;
        }
        if (IsKeyword("in")) {
            Advance();
            n->kind = Node::Kind::In;
            ++listDepth_;
            Expect(Tok::LParen, "'('");
            for (;;) {
                n->list.push_back(ParseOperand());
                Bind(n->a, n->list.back());
                if (tok_.kind == Tok::Comma) {
                    Advance();
                    continue;
                }
                break;
            }
            --listDepth_;
            Expect(Tok::RParen, "')'");
            return n;
        }
        if (tok_.kind != Tok::Op)
            throw FilterError(tok_.kind == Tok::End ? "operador esperado" : "operador esperado em '" + tok_.text + "'");
        const std::string& op = tok_.text;
        n->kind = Node::Kind::Compare;
        n->op = op == "="    ? CmpOp::Eq
                : op == "<>" ? CmpOp::Ne
                : op == "<"  ? CmpOp::Lt
                : op == ">"  ? CmpOp::Gt
                : op == "<=" ? CmpOp::Le
                             : CmpOp::Ge;
        Advance();
        n->b = ParseOperand();
        Bind(n->a, n->b);
        Bind(n->b, n->a);
        return n;
    }

    const std::string& s_;
    const std::vector<TFieldDef>& fields_;
    size_t pos_ = 0;
    int listDepth_ = 0;
    Token tok_;
};

Variant ValueOf(const Operand& o, const ColumnStore& store, uint32_t row) {
    if (o.field < 0)
        return o.value.Type() == VarType::String && std::get<std::string>(o.value.Raw()).empty() ? Variant() : o.value;
    return store.Col(static_cast<size_t>(o.field)).Get(row);
}

bool Equal(const Variant& x, const Variant& y) {
    if (x.IsNull() || y.IsNull())
        return x.IsNull() && y.IsNull();
    return x.Compare(y) == 0;
}

bool Eval(const Node& n, const ColumnStore& store, uint32_t row) {
    switch (n.kind) {
    case Node::Kind::Or:
        return Eval(*n.kids[0], store, row) || Eval(*n.kids[1], store, row);
    case Node::Kind::And:
        return Eval(*n.kids[0], store, row) && Eval(*n.kids[1], store, row);
    case Node::Kind::Not:
        return !Eval(*n.kids[0], store, row);
    case Node::Kind::IsNull:
        return ValueOf(n.a, store, row).IsNull() != n.negate;
    case Node::Kind::In: {
        const Variant x = ValueOf(n.a, store, row);
        for (const auto& o : n.list)
            if (Equal(x, ValueOf(o, store, row)))
                return true;
        return false;
    }
    case Node::Kind::Compare: {
        const Variant x = ValueOf(n.a, store, row);
        const Variant y = ValueOf(n.b, store, row);
        if (n.op == CmpOp::Eq)
            return Equal(x, y);
        if (n.op == CmpOp::Ne)
            return !Equal(x, y);
        if (x.IsNull() || y.IsNull())
            return false;
        const int c = x.Compare(y);
        switch (n.op) {
        case CmpOp::Lt:
            return c < 0;
        case CmpOp::Gt:
            return c > 0;
        case CmpOp::Le:
            return c <= 0;
        default:
            return c >= 0;
        }
    }
    }
    return false;
}

} // namespace

DataSetFilter::DataSetFilter() = default;
DataSetFilter::~DataSetFilter() = default;

std::unique_ptr<DataSetFilter> DataSetFilter::Compile(const std::string& text, const std::vector<TFieldDef>& fields) {
    auto f = std::make_unique<DataSetFilter>();
    try {
        Parser p(text, fields);
        f->root_ = p.Parse();
    } catch (const FilterError& e) {
        throw Exception("Filtro inválido \"" + text + "\": " + e.Why());
    } catch (const EConvertError& e) {
        throw Exception("Filtro inválido \"" + text + "\": " + e.what());
    }
    return f;
}

bool DataSetFilter::Matches(const ColumnStore& store, uint32_t row) const {
    return Eval(*root_, store, row);
}

} // namespace ks::detail
