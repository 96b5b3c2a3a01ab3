#include "shell/dfe/TCFe.h"

#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/xml/TnXMLDocument.h"

namespace ks {

namespace {

Decimal Qtd(const TnXMLNode& n, std::string_view caminho) {
    return Decimal::FromDouble(n.Dbl(caminho), 6);
}

// The single child group of `grupo` (ICMS00, PISAliq...): the layout puts exactly one there.
TnXMLNode Unico(const TnXMLNode& grupo) {
    const auto filhos = grupo.Filhos();
    return filhos.empty() ? TnXMLNode() : filhos.front();
}

TCFePisCofins LerPisCofins(const TnXMLNode& imposto, std::string_view tag, std::string_view aliq,
                           std::string_view valor) {
    TCFePisCofins r;
    const TnXMLNode g = Unico(imposto.Filho(tag));
    r.CST = g.Str("CST");
    r.vBC = g.Valor("vBC");
    r.pAliq = g.Valor(aliq);
    r.vValor = g.Valor(valor);
    r.qBCProd = Qtd(g, "qBCProd");
    r.vAliqProd = g.Valor("vAliqProd");
    return r;
}

TCFeDet LerDet(const TnXMLNode& d) {
    TCFeDet r;
    r.nItem = StrToIntDef(Trim(d.Atributo("nItem")), 0);
    const TnXMLNode p = d.Filho("prod");
    r.cProd = p.Str("cProd");
    r.cEAN = p.Str("cEAN");
    r.xProd = p.Str("xProd");
    r.NCM = p.Str("NCM");
    r.CFOP = p.Str("CFOP");
    r.uCom = p.Str("uCom");
    r.qCom = Qtd(p, "qCom");
    r.vUnCom = Qtd(p, "vUnCom");
    r.vProd = p.Valor("vProd");
    r.vDesc = p.Valor("vDesc");
    r.vOutro = p.Valor("vOutro");
    r.vItem = p.Valor("vItem");
    r.vRatDesc = p.Valor("vRatDesc");
    r.vRatAcr = p.Valor("vRatAcr");
    const TnXMLNode imp = d.Filho("imposto");
    const TnXMLNode icms = Unico(imp.Filho("ICMS"));
    r.ICMS.TemOrig = icms.Tem("Orig");
    r.ICMS.Orig = icms.Int("Orig");
    r.ICMS.CST = icms.Str("CST");
    r.ICMS.CSOSN = icms.Str("CSOSN");
    r.ICMS.pICMS = icms.Valor("pICMS");
    r.ICMS.vICMS = icms.Valor("vICMS");
    r.PIS = LerPisCofins(imp, "PIS", "pPIS", "vPIS");
    r.COFINS = LerPisCofins(imp, "COFINS", "pCOFINS", "vCOFINS");
    const TnXMLNode iss = imp.Filho("ISSQN");
    r.ISSQN.vDeducISSQN = iss.Valor("vDeducISSQN");
    r.ISSQN.vBC = iss.Valor("vBC");
    r.ISSQN.vAliq = iss.Valor("vAliq");
    r.ISSQN.vISSQN = iss.Valor("vISSQN");
    r.ISSQN.cNatOp = iss.Int("cNatOp");
    return r;
}

// The layout writes dates as "AAAAMMDD"; a hyphenated date is read too.
TDateTime DataCFe(const TnXMLNode& n, std::string_view tag) {
    const std::string t = n.Str(tag);
    if (t.size() == 8 && t.find_first_not_of("0123456789") == std::string::npos) {
        const int a = std::stoi(t.substr(0, 4)), m = std::stoi(t.substr(4, 2)), d = std::stoi(t.substr(6, 2));
        try {
            return TDateTime::EncodeDate(a, m, d);
        } catch (const std::exception&) {
            throw EConvertError("Data inválida na tag " + std::string(tag) + ": " + t);
        }
    }
    return n.Data(tag);
}

TCFe LerInfCFe(const TnXMLNode& inf) {
    TCFe c;
    c.Id = Trim(inf.Atributo("Id"));
    c.chCanc = Trim(inf.Atributo("chCanc"));
    const TnXMLNode ide = inf.Filho("ide");
    c.ide.mod = ide.Int("mod");
    c.ide.nCFe = ide.Int("nCFe");
    c.ide.nserieSAT = ide.Int("nserieSAT");
    c.ide.dEmi = DataCFe(ide, "dEmi");
    c.emit.CNPJ = inf.Str("emit/CNPJ");
    c.emit.xNome = inf.Str("emit/xNome");
    c.dest.CNPJ = inf.Str("dest/CNPJ");
    c.dest.CPF = inf.Str("dest/CPF");
    c.dest.xNome = inf.Str("dest/xNome");
    for (const auto& d : inf.Filhos("det"))
        c.det.push_back(LerDet(d));
    const TnXMLNode tot = inf.Filho("total");
    c.total.vCFe = tot.Valor("vCFe");
    c.total.vDesc = tot.Valor("ICMSTot/vDesc");
    c.total.vOutro = tot.Valor("ICMSTot/vOutro");
    c.total.vAcresSubtot = tot.Valor("DescAcrEntr/vAcresSubtot");
    c.cMP = inf.Str("pgto/MP/cMP");
    c.infCpl = inf.Filho("infAdic").Filho("infCpl").Texto();
    return c;
}

} // namespace

std::string TCFe::Chave() const {
    return Id.size() > 3 && SameText(Id.substr(0, 3), "CFe") ? Id.substr(3) : Id;
}

std::vector<TCFe> LerCFes(std::string_view bytes) {
    const TnXMLDocument doc = TnXMLDocument::CarregarBytes(bytes);
    std::vector<TCFe> r;
    for (const auto& inf : doc.Selecionar("//*[local-name()='infCFe']"))
        r.push_back(LerInfCFe(inf));
    return r;
}

} // namespace ks
