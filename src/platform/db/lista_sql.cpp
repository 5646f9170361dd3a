/*
 * Turns the dialect lexer's tokens into pieces that remember their place in the text, and splits
 * value lists over those pieces instead of over characters. Both list readers share one scan that
 * counts parentheses: one takes the whole text as a list, the other starts at an opening
 * parenthesis among pieces already read and moves the caller's index past the closing one.
 */
#include "platform/db/lista_sql.h"

#include "platform/db/dialect/lexer.h"

namespace platform::db::sql {

namespace lex = platform::db::dialect::lex;

std::optional<std::vector<Pieza>> piezas(const QString& texto)
{
    std::vector<lex::Token> tokens;
    try {
        tokens = lex::tokenize(texto);
    } catch (const platform::db::dialect::TsqlError&) {
        return std::nullopt;
    }
    std::vector<Pieza> r;
    r.reserve(tokens.size());
    for (lex::Token& t : tokens) {
        Pieza p;
        switch (t.kind) {
        case lex::Tok::Word:
        case lex::Tok::QName:
        case lex::Tok::Variable:
        case lex::Tok::JetDate:
            p.tipo = Pieza::Tipo::Nombre;
            break;
        case lex::Tok::String:
            p.tipo = Pieza::Tipo::Literal;
            break;
        case lex::Tok::Number:
            p.tipo = Pieza::Tipo::Numero;
            break;
        default:
            p.tipo = Pieza::Tipo::Simbolo;
            break;
        }
        p.texto = std::move(t.text);
        p.inicio = t.pos;
        p.fin = t.pos + t.len;
        p.nacional = t.national;
        r.push_back(std::move(p));
    }
    return r;
}

namespace {

// The item made of the tokens k[desde] up to k[hasta].
Valor valorDeItem(const QString& texto, const std::vector<Pieza>& k, std::size_t desde, std::size_t hasta)
{
    Valor v;
    // Nothing between two commas, as in "1,,2", gives an item with an empty source and no other
    // field set.
    if (desde == hasta)
        return v;
    // Cut from the original text, so quotes, brackets and inner blanks stay as typed.
    v.fuente = texto.mid(k[desde].inicio, k[hasta - 1].fin - k[desde].inicio);
    if (hasta - desde == 1 && k[desde].tipo == Pieza::Tipo::Literal)
        v.literal = k[desde].texto;
    else if (hasta - desde == 1 && k[desde].esPalabra("NULL"))
        v.nulo = true;
    else if (hasta - desde == 1 && k[desde].tipo == Pieza::Tipo::Nombre)
        v.nombre = k[desde].texto;
    return v;
}

// Items from token `desde` to the ")" that closes the level (cierra) or to the end;
// returns the index of that ")" (k.size() at the end), or -1 when a level does not close.
std::ptrdiff_t leeItems(const QString& texto, const std::vector<Pieza>& k, std::size_t desde, bool cierra,
                        std::vector<Valor>& items)
{
    items.clear();
    int nivel = 0;
    std::size_t inicioItem = desde;
    for (std::size_t i = desde; i < k.size(); ++i) {
        const Pieza& p = k[i];
        if (p.esSimbolo(u'(')) {
            ++nivel;
        } else if (p.esSimbolo(u')')) {
            // At level 0 the ")" belongs to the list itself: in "(1, f(2))" the first ")" takes
            // nivel from 1 back to 0 and the second ends the list.
            if (nivel == 0) {
                if (!cierra)
                    return -1;
                items.push_back(valorDeItem(texto, k, inicioItem, i));
                return static_cast<std::ptrdiff_t>(i);
            }
            --nivel;
        } else if (p.esSimbolo(u',') && nivel == 0) {
            items.push_back(valorDeItem(texto, k, inicioItem, i));
            inicioItem = i + 1;
        }
    }
    if (cierra || nivel != 0)
        return -1;
    // No comma follows the last item, so it is added here; a text without tokens thus gives one
    // empty item, not an empty list.
    items.push_back(valorDeItem(texto, k, inicioItem, k.size()));
    return static_cast<std::ptrdiff_t>(k.size());
}

} // namespace

std::optional<std::vector<Valor>> listaDeValores(const QString& texto)
{
    const auto k = piezas(texto);
    if (!k)
        return std::nullopt;
    std::vector<Valor> items;
    if (leeItems(texto, *k, 0, false, items) < 0)
        return std::nullopt;
    return items;
}

bool listaEntreParentesis(const QString& texto, const std::vector<Pieza>& k, std::size_t& i, std::vector<Valor>& items)
{
    if (i >= k.size() || !k[i].esSimbolo(u'('))
        return false;
    const std::ptrdiff_t cierre = leeItems(texto, k, i + 1, true, items);
    if (cierre < 0)
        return false;
    // The index moves only on success, so after a false the caller still stands on the same token.
    i = static_cast<std::size_t>(cierre) + 1;
    return true;
}

} // namespace platform::db::sql
