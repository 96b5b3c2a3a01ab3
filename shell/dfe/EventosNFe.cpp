#include "shell/dfe/EventosNFe.h"

#include "shell/core/Text.h"

namespace ks {

namespace {

TEventoNFe LerEvento(const TnXMLNode& evento) {
    TEventoNFe e;
    const TnXMLNode inf = evento.Filho("infEvento");
    e.Tem = inf.Existe();
    e.versao = Trim(evento.Atributo("versao"));
    e.Id = Trim(inf.Atributo("Id"));
    e.cOrgao = inf.Int("cOrgao");
    e.tpAmb = inf.Int("tpAmb");
    e.CNPJ = inf.Str("CNPJ");
    e.CPF = inf.Str("CPF");
    e.chNFe = inf.Str("chNFe");
    e.dhEvento = inf.Data("dhEvento");
    e.tpEvento = inf.Int("tpEvento");
    e.nSeqEvento = inf.Int("nSeqEvento");
    e.verEvento = inf.Str("verEvento");
    const TnXMLNode det = inf.Filho("detEvento");
    e.descEvento = det.Str("descEvento");
    e.nProt = det.Str("nProt");
    e.xJust = det.Str("xJust");
    e.xCorrecao = det.Str("xCorrecao");
    return e;
}

TRetEventoNFe LerRetEvento(const TnXMLNode& ret) {
    TRetEventoNFe r;
    const TnXMLNode inf = ret.Filho("infEvento");
    r.Tem = inf.Existe();
    r.Id = Trim(inf.Atributo("Id"));
    r.tpAmb = inf.Int("tpAmb");
    r.verAplic = inf.Str("verAplic");
    r.cOrgao = inf.Int("cOrgao");
    r.cStat = inf.Int("cStat");
    r.xMotivo = inf.Str("xMotivo");
    r.chNFe = inf.Str("chNFe");
    r.tpEvento = inf.Int("tpEvento");
    r.xEvento = inf.Str("xEvento");
    r.nSeqEvento = inf.Int("nSeqEvento");
    r.CNPJDest = inf.Str("CNPJDest");
    r.CPFDest = inf.Str("CPFDest");
    r.emailDest = inf.Str("emailDest");
    r.dhRegEvento = inf.Data("dhRegEvento");
    r.nProt = inf.Str("nProt");
    return r;
}

std::optional<TProcEventoNFe> LerProcEvento(const TnXMLDocument& doc, std::string_view raiz) {
    const TnXMLNode p = doc.Buscar(raiz);
    if (!p)
        return std::nullopt;
    TProcEventoNFe pe;
    pe.versao = Trim(p.Atributo("versao"));
    pe.evento = LerEvento(p.Filho("evento"));
    pe.retEvento = LerRetEvento(p.Filho("retEvento"));
    return pe;
}

void LerInfInut(const TnXMLNode& inf, TInutNFe& i) {
    i.Id = Trim(inf.Atributo("Id"));
    i.tpAmb = inf.Int("tpAmb");
    i.xServ = inf.Str("xServ");
    i.cUF = inf.Int("cUF");
    i.ano = inf.Int("ano");
    i.CNPJ = inf.Str("CNPJ");
    i.CPF = inf.Str("CPF");
    i.mod = inf.Int("mod");
    i.serie = inf.Int("serie");
    i.nNFIni = inf.Int("nNFIni");
    i.nNFFin = inf.Int("nNFFin");
    i.xJust = inf.Str("xJust");
}

void LerRetornoInut(const TnXMLNode& inf, TInutNFe& i) {
    i.TemRetorno = inf.Existe();
    i.cStat = inf.Int("cStat");
    i.xMotivo = inf.Str("xMotivo");
    i.nProt = inf.Str("nProt");
    i.dhRecbto = inf.Data("dhRecbto");
}

} // namespace

std::optional<TProcEventoNFe> GetNFeProcEvento(const TnXMLDocument& doc) {
    return LerProcEvento(doc, "procEvento");
}

std::optional<TProcEventoNFe> GetNFeProcEventoNFe(const TnXMLDocument& doc) {
    return LerProcEvento(doc, "procEventoNFe");
}

std::optional<TEnvEventoNFe> GetNFeEnvEvento(const TnXMLDocument& doc) {
    const TnXMLNode env = doc.Buscar("envEvento");
    if (!env)
        return std::nullopt;
    TEnvEventoNFe e;
    e.idLote = env.Str("idLote");
    for (const TnXMLNode& ev : env.Filhos("evento"))
        e.evento.push_back(LerEvento(ev));
    return e;
}

std::optional<TRetEventoNFe> GetNFeRetEvento(const TnXMLDocument& doc) {
    const TnXMLNode ret = doc.Buscar("retEvento");
    if (!ret)
        return std::nullopt;
    return LerRetEvento(ret);
}

std::optional<TInutNFe> GetinutNFe(const TnXMLDocument& doc, const std::string& raiz) {
    const TnXMLNode no = doc.Buscar(raiz);
    if (!no)
        return std::nullopt;
    TInutNFe i;
    // The request may sit in the bound element itself (inutNFe) or beside its answer (procInutNFe).
    const TnXMLNode pedido = SameText(no.Nome(), "inutNFe") ? no : no.Filho("inutNFe");
    const TnXMLNode resposta = SameText(no.Nome(), "retInutNFe") ? no : no.Filho("retInutNFe");
    LerRetornoInut(resposta.Filho("infInut"), i);
    if (pedido)
        LerInfInut(pedido.Filho("infInut"), i);
    else
        LerInfInut(resposta.Filho("infInut"), i);
    return i;
}

} // namespace ks
