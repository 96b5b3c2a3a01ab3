#include "shell/dfe/kDoxMontadorDadosOriginaisEvento.h"

#include <cctype>

#include "shell/core/DateTime.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

struct TNomesModelo {
    TkDoxModeloEvento modelo;
    const char* evento;
    const char* chave;
    const char* coluna; // nullptr: the row carries no key column
};

const TNomesModelo Modelos[] = {
    {TkDoxModeloEvento::meCTe, "eventoCTe", "chCTe", "CHCTE"},
    {TkDoxModeloEvento::meBPe, "eventoBPe", "chBPe", nullptr},
    {TkDoxModeloEvento::meNFCom, "eventoNFCom", "chNFCom", "CHNFCOM"},
    {TkDoxModeloEvento::meNF3e, "eventoNF3e", "chNF3e", "CHNF3E"},
};

const TNomesModelo* NomesDe(TkDoxModeloEvento m) {
    for (const auto& n : Modelos)
        if (n.modelo == m)
            return &n;
    return nullptr;
}

// A number of the text, or `padrao` when it is not one.
int NumeroOu(const std::string& s, int padrao) {
    if (s.empty())
        return padrao;
    int v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return padrao;
        v = v * 10 + (c - '0');
    }
    return v;
}

// dhEvento as the local date and time written; the zone suffix is ignored. Null when shorter than a date.
Variant LerDataHoraEvento(const std::string& t) {
    if (t.size() < 10)
        return {};
    const int ano = NumeroOu(t.substr(0, 4), 1899), mes = NumeroOu(t.substr(5, 2), 12),
              dia = NumeroOu(t.substr(8, 2), 30);
    if (t.size() >= 19 && t[10] == 'T')
        return TDateTime::EncodeDateTime(ano, mes, dia, NumeroOu(t.substr(11, 2), 0), NumeroOu(t.substr(14, 2), 0),
                                         NumeroOu(t.substr(17, 2), 0));
    return TDateTime::EncodeDate(ano, mes, dia);
}

} // namespace

TkDoxMontadorDadosOriginaisEvento::TkDoxMontadorDadosOriginaisEvento(const std::string& xml)
    : doc_(TnXMLDocument::CarregarTexto(xml)) {
    const TnXMLNode raiz = doc_.Raiz();
    if (!raiz)
        return;
    TnXMLNode evento;
    for (const auto& n : Modelos)
        if (SameText(raiz.Nome(), n.evento)) {
            modelo_ = n.modelo;
            evento = raiz;
            break;
        }
    if (!evento)
        for (const auto& n : Modelos)
            if (TnXMLNode f = raiz.Filho(n.evento)) {
                modelo_ = n.modelo;
                evento = f;
                break;
            }
    if (evento)
        infEvento_ = evento.Filho("infEvento");
}

std::string TkDoxMontadorDadosOriginaisEvento::TextoFilho(const char* nome) const {
    return infEvento_.Filho(nome).Texto();
}

bool TkDoxMontadorDadosOriginaisEvento::EhEventoDadosOriginais() const {
    if (modelo_ == TkDoxModeloEvento::meIndefinido || !infEvento_)
        return false;
    const TnXMLNode det = infEvento_.Filho("detEvento");
    return det.Filho("evVincPgto").Existe() || det.Filho("evCancVincPgto").Existe();
}

std::string TkDoxMontadorDadosOriginaisEvento::ChaveDocumento() const {
    const TNomesModelo* n = NomesDe(modelo_);
    if (!n || !infEvento_)
        return {};
    std::string digitos;
    for (char c : TextoFilho(n->chave))
        if (c >= '0' && c <= '9')
            digitos += c;
    return digitos;
}

std::string TkDoxMontadorDadosOriginaisEvento::IdEvento() const {
    std::string id = infEvento_.Atributo("Id");
    if (id.rfind("ID", 0) == 0)
        id.erase(0, 2);
    return id;
}

std::string TkDoxMontadorDadosOriginaisEvento::TipoEvento() const {
    return TextoFilho("tpEvento");
}

std::string TkDoxMontadorDadosOriginaisEvento::NumeroSeqEvento() const {
    return TextoFilho("nSeqEvento");
}

std::string TkDoxMontadorDadosOriginaisEvento::ResumoEvento() const {
    return "Chave " + ChaveDocumento() + " | ID " + IdEvento() + " | Tipo " + TipoEvento() + " | Nro. " +
           NumeroSeqEvento();
}

TListaDadosOriginais TkDoxMontadorDadosOriginaisEvento::MontarEventos(const TkDoxContextoDadosOriginais& contexto,
                                                                      int32_t seqBase) {
    contexto_ = contexto;
    TListaDadosOriginais lista;
    if (!EhEventoDadosOriginais())
        return lista;
    auto linha = std::make_unique<TkDoxImportarDadosOriginal>();
    linha->SetCampo("CODIGOEMPRESA", int64_t(contexto_.CodigoEmpresa));
    linha->SetCampo("CODIGOESTAB", int64_t(contexto_.CodigoEstab));
    linha->SetCampo(contexto_.NomeCampoChave, contexto_.ValorChave);
    linha->SetCampo("SEQ", int64_t(seqBase) + 1);
    linha->SetCampo("IDEVENTO", IdEvento());
    auto inteiro = [&](const char* coluna, const char* elemento) {
        if (TnXMLNode e = infEvento_.Filho(elemento))
            linha->SetCampo(coluna, int64_t(NumeroOu(Trim(e.Texto()), 0)));
    };
    auto texto = [&](const char* coluna, const char* elemento) {
        if (TnXMLNode e = infEvento_.Filho(elemento))
            linha->SetCampo(coluna, e.Texto());
    };
    inteiro("CORGAO", "cOrgao");
    inteiro("TPAMB", "tpAmb");
    texto("CNPJAUTOR", "CNPJ");
    texto("CPFAUTOR", "CPF");
    if (const TNomesModelo* n = NomesDe(modelo_); n && n->coluna)
        texto(n->coluna, n->chave);
    if (TnXMLNode dh = infEvento_.Filho("dhEvento"))
        linha->SetCampo("DHEVENTO", LerDataHoraEvento(dh.Texto()));
    inteiro("TPEVENTO", "tpEvento");
    inteiro("NSEQEVENTO", "nSeqEvento");
    linha->SetCampo("VEREVENTO", TextoFilho("verEvento"));
    linha->SetCampo("VERSAOEVENTO", infEvento_.Filho("detEvento").Atributo("versaoEvento"));
    lista.push_back(std::move(linha));
    return lista;
}

} // namespace ks
