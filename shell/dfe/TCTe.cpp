#include "shell/dfe/TCTe.h"

#include <cctype>

#include "shell/core/Errors.h"
#include "shell/core/Text.h"

namespace ks {

namespace {

std::string SoDigitos(std::string_view s) {
    std::string r;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c)))
            r += c;
    return r;
}

void LerEndereco(const TnXMLNode& n, TCTeEndereco& e) {
    e.xLgr = n.Str("xLgr");
    e.nro = n.Str("nro");
    e.xCpl = n.Str("xCpl");
    e.xBairro = n.Str("xBairro");
    e.cMun = n.Int("cMun");
    e.xMun = n.Str("xMun");
    e.CEP = n.Str("CEP");
    e.UF = n.Str("UF");
    e.cPais = n.Int("cPais");
    e.xPais = n.Str("xPais");
}

void LerParte(const TnXMLNode& n, std::string_view endereco, TCTeParte& p) {
    p.Tem = n.Existe();
    p.CNPJ = n.Str("CNPJ");
    p.CPF = n.Str("CPF");
    p.IE = n.Str("IE");
    p.xNome = n.Str("xNome");
    p.xFant = n.Str("xFant");
    LerEndereco(n.Filho(endereco), p.ender);
}

// Groups of imp/ICMS and their codes. The layouts before 1.04 named the groups after the CST ("CST00"); the later
// ones after the ICMS ("ICMS00"); both spellings are known here, and the rules that read the figures pick the
// spelling that belongs to the document's version.
struct GrupoICMS {
    const char* nome;
    int codigo;
};
constexpr GrupoICMS kGruposICMS[] = {
    {"ICMS00", 0}, {"ICMS20", 20}, {"ICMS45", 45}, {"ICMS60", 60}, {"ICMS90", 90}, {"ICMSOutraUF", -1}, {"ICMSSN", -2},
    {"CST00", 0},  {"CST20", 20},  {"CST45", 45},  {"CST60", 60},  {"CST80", 80},  {"CST81", 81},       {"CST90", 90},
};

void LerICMS(const TnXMLNode& icms, TCTeICMS& r) {
    for (const TnXMLNode& g : icms.Filhos()) {
        for (const GrupoICMS& k : kGruposICMS) {
            if (!SameText(g.Nome(), k.nome))
                continue;
            r.Codigo = k.codigo;
            r.Grupo = g.Nome();
            r.CST = g.Str("CST");
            r.vBC = g.Valor("vBC");
            r.pICMS = g.Dbl("pICMS");
            r.vICMS = g.Valor("vICMS");
            r.pRedBC = g.Dbl("pRedBC");
            r.vBCSTRet = g.Valor("vBCSTRet");
            r.pICMSSTRet = g.Dbl("pICMSSTRet");
            r.vICMSSTRet = g.Valor("vICMSSTRet");
            r.vCred = g.Valor("vCred");
            r.vBCOutraUF = g.Valor("vBCOutraUF");
            r.pICMSOutraUF = g.Dbl("pICMSOutraUF");
            r.vICMSOutraUF = g.Valor("vICMSOutraUF");
            return;
        }
    }
}

bool NomeEm(const std::string& nome, std::initializer_list<std::string_view> nomes) {
    for (std::string_view n : nomes)
        if (SameText(nome, n))
            return true;
    return false;
}

// The text as one document: the XML declarations of the glued parts are dropped and everything goes under one
// root, so that a file holding several documents one after the other parses as one tree.
TnXMLDocument CarregarEnvolvido(std::string_view texto) {
    std::string t(RemoverBOM(texto));
    std::string limpo;
    limpo.reserve(t.size() + 32);
    size_t pos = 0;
    while (true) {
        const size_t ini = t.find("<?xml", pos);
        if (ini == std::string::npos) {
            limpo.append(t, pos, std::string::npos);
            break;
        }
        const size_t fim = t.find("?>", ini);
        if (fim == std::string::npos)
            throw EXmlMalFormado("XML mal formado: declaração XML sem fim");
        limpo.append(t, pos, ini - pos);
        pos = fim + 2;
    }
    return TnXMLDocument::CarregarTexto("<kdoxArquivo>" + limpo + "</kdoxArquivo>");
}

// Every outermost element whose name is one of `nomes`, below the root, in document order.
void Coletar(const TnXMLNode& no, std::initializer_list<std::string_view> nomes, std::vector<TnXMLNode>& saida) {
    for (const TnXMLNode& f : no.Filhos()) {
        if (NomeEm(f.Nome(), nomes))
            saida.push_back(f);
        else
            Coletar(f, nomes, saida);
    }
}

std::vector<std::string> Separar(std::string_view texto, std::initializer_list<std::string_view> nomes,
                                 bool (*aceitar)(const TnXMLNode&)) {
    const TnXMLDocument doc = CarregarEnvolvido(texto);
    std::vector<TnXMLNode> nos;
    Coletar(doc.Raiz(), nomes, nos);
    std::vector<std::string> r;
    for (const TnXMLNode& n : nos)
        if (!aceitar || aceitar(n))
            r.push_back(n.Xml());
    return r;
}

bool EhEventoCancelamento(const TnXMLNode& n) {
    if (NomeEm(n.Nome(), {"procCancCTe", "cancCTe"}))
        return true;
    return Trim(n.Buscar("tpEvento").Texto()) == "110111";
}

std::string VersaoDoTexto(std::string_view texto) {
    const TnXMLDocument doc = CarregarEnvolvido(texto);
    return Trim(doc.Raiz().Buscar("infCte").Atributo("versao"));
}

} // namespace

TCTe TCTe::Carregar(std::string_view xmlUtf8) {
    const TnXMLDocument doc = TnXMLDocument::CarregarTexto(xmlUtf8);
    return Ler(doc.Raiz());
}

TCTe TCTe::Ler(const TnXMLNode& raiz) {
    const TnXMLNode inf = SameText(raiz.Nome(), "infCte") ? raiz : raiz.Buscar("infCte");
    if (!inf)
        throw Exception("XML não é um CT-e.");
    TCTe c;
    c.versao = Trim(inf.Atributo("versao"));
    c.Id = Trim(inf.Atributo("Id"));
    c.Chave = SoDigitos(c.Id);
    c.Simplificado = SameText(raiz.Nome(), "CTeSimp") || raiz.Buscar("CTeSimp").Existe() ||
                     (inf.Filho("toma").Existe() && inf.Filho("total").Existe());

    const TnXMLNode ide = inf.Filho("ide");
    c.mod = ide.Str("mod");
    c.ide.cUF = ide.Int("cUF");
    c.ide.CFOP = ide.Str("CFOP");
    c.ide.natOp = ide.Str("natOp");
    c.ide.serie = ide.Str("serie");
    c.ide.nCT = ide.Int("nCT");
    c.ide.tpCTe = ide.Str("tpCTe");
    c.ide.tpServ = ide.Str("tpServ");
    c.ide.forPag = ide.Str("forPag");
    c.ide.dhEmi = ide.Str("dhEmi");
    c.ide.tpAmb = ide.Int("tpAmb");
    c.ide.tpEmis = ide.Int("tpEmis");
    c.ide.modal = ide.Int("modal");
    c.ide.cMunEnv = ide.Int("cMunEnv");
    c.ide.UFEnv = ide.Str("UFEnv");
    c.ide.cMunIni = ide.Int("cMunIni");
    c.ide.xMunIni = ide.Str("xMunIni");
    c.ide.UFIni = ide.Str("UFIni");
    c.ide.cMunFim = ide.Int("cMunFim");
    c.ide.xMunFim = ide.Str("xMunFim");
    c.ide.UFFim = ide.Str("UFFim");
    c.ide.toma3 = ide.Tem("toma3") ? ide.Str("toma3/toma") : ide.Str("toma03/toma");
    const TnXMLNode toma4 = ide.Filho("toma4");
    c.ide.toma4 = toma4.Str("toma");
    LerParte(toma4, "enderToma", c.ide.outroTomador);

    LerParte(inf.Filho("emit"), "enderEmit", c.emit);
    LerParte(inf.Filho("rem"), "enderReme", c.rem);
    LerParte(inf.Filho("exped"), "enderExped", c.exped);
    LerParte(inf.Filho("receb"), "enderReceb", c.receb);
    LerParte(inf.Filho("dest"), "enderDest", c.dest);
    LerParte(inf.Filho("toma"), "enderToma", c.toma);

    if (c.Simplificado) {
        const TnXMLNode total = inf.Filho("total");
        c.vTPrest = total.Valor("vTPrest");
        c.vRec = total.Valor("vTRec");
    } else {
        const TnXMLNode prest = inf.Filho("vPrest");
        c.vTPrest = prest.Valor("vTPrest");
        c.vRec = prest.Valor("vRec");
        for (const TnXMLNode& comp : prest.Filhos("Comp"))
            c.Comp.push_back({comp.Str("xNome"), comp.Valor("vComp")});
    }

    const TnXMLNode imp = inf.Filho("imp");
    LerICMS(imp.Filho("ICMS"), c.ICMS);
    c.vTotTrib = imp.Valor("vTotTrib");
    c.vTotDFe = imp.Valor("vTotDFe");
    const TnXMLNode ibs = imp.Filho("IBSCBS");
    c.IBSCBS.Tem = ibs.Existe();
    c.IBSCBS.CST = ibs.Str("CST");
    c.IBSCBS.cClassTrib = ibs.Str("cClassTrib");
    c.IBSCBS.vBC = ibs.Valor("gIBSCBS/vBC");
    c.IBSCBS.pIBSUF = ibs.Dbl("gIBSCBS/gIBSUF/pIBSUF");
    c.IBSCBS.pIBSMun = ibs.Dbl("gIBSCBS/gIBSMun/pIBSMun");
    c.IBSCBS.pCBS = ibs.Dbl("gIBSCBS/gCBS/pCBS");

    for (const TnXMLNode& nfe : inf.Caminho("infCTeNorm/infDoc").Filhos("infNFe"))
        c.chavesNFe.push_back(nfe.Str("chave"));

    // The protocol sits beside the CTe in a cteProc, never inside infCte.
    const TnXMLNode prot = raiz.Buscar("infProt");
    c.chaveProtocolo = prot.Str("chCTe");
    c.cStatProtocolo = prot.Int("cStat");
    return c;
}

int GetCSTComValor(const TCTe& cte) {
    return cte.ICMS.Codigo;
}

std::string GetInscrTomador(const TCTe& cte) {
    auto inscr = [](const TCTeParte& p) { return p.CNPJ.empty() ? p.CPF : p.CNPJ; };
    // The simplified CT-e and the CT-e OS name their taker in infCte/toma.
    if (cte.Simplificado || cte.toma.Tem)
        return inscr(cte.toma);
    if (!cte.ide.toma4.empty() || cte.ide.outroTomador.Tem)
        return inscr(cte.ide.outroTomador);
    const std::string t = Trim(cte.ide.toma3);
    if (t == "0")
        return inscr(cte.rem);
    if (t == "1")
        return inscr(cte.exped);
    if (t == "2")
        return inscr(cte.receb);
    if (t == "3")
        return inscr(cte.dest);
    return "";
}

std::vector<std::string> SepararXML(std::string_view textoUtf8) {
    return Separar(textoUtf8, {"cteProc", "cteOSProc", "cteSimpProc", "CTe", "CTeOS", "CTeSimp"}, nullptr);
}

std::vector<std::string> SepararXMLCanc(std::string_view textoUtf8) {
    return Separar(textoUtf8, {"procEventoCTe", "eventoCTe", "procCancCTe", "cancCTe"}, &EhEventoCancelamento);
}

std::vector<std::string> SepararXMLInut(std::string_view textoUtf8) {
    return Separar(textoUtf8, {"procInutCTe", "inutCTe"}, nullptr);
}

std::string ChaveCancelamentoCTe(std::string_view textoCancUtf8) {
    const TnXMLDocument doc = CarregarEnvolvido(textoCancUtf8);
    const TnXMLNode ev = doc.Raiz().Buscar("infEvento");
    if (ev)
        return SoDigitos(ev.Str("chCTe"));
    return SoDigitos(doc.Raiz().Buscar("infCanc").Str("chCTe"));
}

bool EhVersaoCte2_0(std::string_view textoUtf8) {
    return VersaoDoTexto(textoUtf8).starts_with("2.");
}
bool EhVersaoCte3_0(std::string_view textoUtf8) {
    return VersaoDoTexto(textoUtf8).starts_with("3.");
}
bool EhVersaoCte4_0(std::string_view textoUtf8) {
    return VersaoDoTexto(textoUtf8).starts_with("4.");
}

} // namespace ks
