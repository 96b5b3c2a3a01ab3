#include "sped/relacoes/GradesRelacFornec.h"

#include <string>

#include "sped/relacoes/RelacProdutoFornecIntf.h"

namespace kdox {

using ks::TFieldType;

namespace {

struct TCampoGrade {
    const char* nome;
    TFieldType tipo;
    int tamanho;
    bool visivel;
};

constexpr TFieldType I = TFieldType::ftInteger;
constexpr TFieldType F = TFieldType::ftFloat;
constexpr TFieldType S = TFieldType::ftString;
constexpr TFieldType SI = TFieldType::ftSmallint;

const TCampoGrade kCamposProduto[] = {
    {"CODIGOEMPRESA", I, 0, false},
    {"CODIGOESTAB", I, 0, false},
    {"CODIGOPESSOA", I, 0, true},
    {"NOMEPESSOA", S, 50, true},
    {"REFERITEMFORNEC", S, 60, true},
    {"SEQ", I, 0, false},
    {"CODIGOPRODUTO", F, 0, true},
    {"DESCRPRODUTO", S, 120, true},
    {"REFERITEMINTERNA", S, 60, true},
    {"REFERITEMINTERNANOVA", S, 60, false},
    {"CODIGONCM", S, 20, true},
    {"CODIGONCMNOVO", S, 20, false},
    {"CODIGOCFOPORIGEM", I, 0, true},
    {"DESCRCFOPORIGEM", S, 100, false},
    {"CODIGOCFOP", I, 0, true},
    {"DESCRCFOPDEST", S, 100, false},
    {"CSTICMS", I, 0, true},
    {"CSTIPI", I, 0, true},
    {"STATUS", SI, 0, true},
    {"TIPOALTERACAO", I, 0, false},
    {"PRODUTOALTERADO", I, 0, false},
    {"CODIGOPESSOABANCO", I, 0, false},
    {"REFERITEMFORNECBANCO", S, 60, false},
    {"CODIGOPRODUTOBANCO", F, 0, false},
    {"CODIGOCFOPORIGEMBANCO", I, 0, false},
    {"CODIGOCFOPBANCO", I, 0, false},
    {"CSTICMSBANCO", I, 0, false},
    {"CSTIPIBANCO", I, 0, false},
    {"REFERITEMINTERNABANCO", S, 60, false},
    {"CODIGONCMBANCO", S, 20, false},
};

// Fields of both service grids, after their own key fields.
const TCampoGrade kCamposServicoComuns[] = {
    {"TIPOMOV", I, 0, true},
    {"SEQ", I, 0, false},
    {"CODIGOPESSOA", I, 0, true},
    {"NOMEPESSOA", S, 100, true},
    {"CODIGOCFOP", I, 0, true},
    {"DESCRCFOP", S, 100, true},
    {"CODIGOCFOPRET", I, 0, true},
    {"DESCRCFOPRET", S, 100, false},
    {"REFERENPRODUTO", S, 60, true},
    {"CODIGOPRODUTO", F, 0, true},
    {"DESCRPRODUTO", S, 100, true},
    {"CODIGOIMPOSTOIRRF", I, 0, true},
    {"VARIACAOIMPOSTOIRRF", I, 0, true},
    {"CODIGOIMPOSTOPIS", I, 0, true},
    {"VARIACAOIMPOSTOPIS", I, 0, true},
    {"CODIGOIMPOSTOCOFINS", I, 0, true},
    {"VARIACAOIMPOSTOCOFINS", I, 0, true},
    {"CODIGOIMPOSTOCSLL", I, 0, true},
    {"VARIACAOIMPOSTOCSLL", I, 0, true},
    {"CODIGONATUREZARENDIMENTO", I, 0, true},
    {"TIPOALTERACAO", I, 0, false},
    {"TIPOMOVBANCO", I, 0, false},
    {"CODIGOPESSOABANCO", I, 0, false},
    {"CODIGOCFOPBANCO", I, 0, false},
    {"CODIGOCFOPRETBANCO", I, 0, false},
    {"REFERENPRODUTOBANCO", S, 60, false},
    {"CODIGOPRODUTOBANCO", F, 0, false},
    {"CODIGOIMPOSTOIRRFBANCO", I, 0, false},
    {"VARIACAOIMPOSTOIRRFBANCO", I, 0, false},
    {"CODIGOIMPOSTOPISBANCO", I, 0, false},
    {"VARIACAOIMPOSTOPISBANCO", I, 0, false},
    {"CODIGOIMPOSTOCOFINSBANCO", I, 0, false},
    {"VARIACAOIMPOSTOCOFINSBANCO", I, 0, false},
    {"CODIGOIMPOSTOCSLLBANCO", I, 0, false},
    {"VARIACAOIMPOSTOCSLLBANCO", I, 0, false},
    {"CODIGONATUREZARENDIMENTOBANCO", I, 0, false},
};

const TCampoGrade kCamposServicoMunicipal[] = {
    {"IDSERVICOMUNICIPAL", I, 0, false},           {"TIPOSERVICOMUNICIPAL", I, 0, false},
    {"CODIGOSERVICOMUNICIPAL", S, 20, true},       {"DESCRSERVICOS", S, 150, true},
    {"CODIGOSERVICOMUNICIPALBANCO", S, 20, false},
};

const TCampoGrade kCamposServicoNBS[] = {
    {"NBS", S, 12, true},
    {"NBSBANCO", S, 12, false},
};

template <size_t N> void Declarar(ks::TnClientDataSet& ds, const TCampoGrade (&campos)[N]) {
    for (const auto& c : campos)
        ds.FieldDefs().Add(c.nome, c.tipo, c.tamanho).Visible = c.visivel;
}

std::unique_ptr<ks::TnClientDataSet> CriarGradeServico(const char* nome, bool nbs) {
    auto ds = std::make_unique<ks::TnClientDataSet>(nome);
    ds->FieldDefs().Add("CODIGOEMPRESA", I).Visible = false;
    ds->FieldDefs().Add("CODIGOESTAB", I).Visible = false;
    if (nbs)
        Declarar(*ds, kCamposServicoNBS);
    else
        Declarar(*ds, kCamposServicoMunicipal);
    Declarar(*ds, kCamposServicoComuns);
    ds->CreateDataSet();
    return ds;
}

// Stored copies compared by the service grids (the municipal grid also compares its service code).
const char* const kCamposServicoComparados[] = {
    "TIPOMOV",
    "CODIGOPESSOA",
    "CODIGOCFOP",
    "CODIGOCFOPRET",
    "REFERENPRODUTO",
    "CODIGOPRODUTO",
    "CODIGOIMPOSTOIRRF",
    "VARIACAOIMPOSTOIRRF",
    "CODIGOIMPOSTOPIS",
    "VARIACAOIMPOSTOPIS",
    "CODIGOIMPOSTOCOFINS",
    "VARIACAOIMPOSTOCOFINS",
    "CODIGOIMPOSTOCSLL",
    "VARIACAOIMPOSTOCSLL",
    "CODIGONATUREZARENDIMENTO",
};

} // namespace

const char* const kParesProdutoBanco[10][2] = {
    {"CODIGOPESSOA", "CODIGOPESSOABANCO"},
    {"REFERITEMFORNEC", "REFERITEMFORNECBANCO"},
    {"CODIGOPRODUTO", "CODIGOPRODUTOBANCO"},
    {"CODIGOCFOPORIGEM", "CODIGOCFOPORIGEMBANCO"},
    {"CODIGOCFOP", "CODIGOCFOPBANCO"},
    {"CSTICMS", "CSTICMSBANCO"},
    {"CSTIPI", "CSTIPIBANCO"},
    {"REFERITEMINTERNA", "REFERITEMINTERNABANCO"},
    {"REFERITEMINTERNANOVA", "REFERITEMINTERNABANCO"},
    {"CODIGONCMNOVO", "CODIGONCMBANCO"},
};

std::unique_ptr<ks::TnClientDataSet> CriarGradeRelacProdutoFornec() {
    auto ds = std::make_unique<ks::TnClientDataSet>("cdsRelacProdutoFornec");
    Declarar(*ds, kCamposProduto);
    ds->CreateDataSet();
    return ds;
}

std::unique_ptr<ks::TnClientDataSet> CriarGradeRelacServicos() {
    return CriarGradeServico("cdsRelacServicos", false);
}

std::unique_ptr<ks::TnClientDataSet> CriarGradeRelacServicosNBS() {
    return CriarGradeServico("cdsRelacServicosNBS", true);
}

namespace {

bool Difere(ks::TnClientDataSet& g, const char* a, const char* b) {
    auto& fa = g.FieldByName(a);
    auto& fb = g.FieldByName(b);
    return fa.AsString() != fb.AsString();
}

} // namespace

bool DifereDoBanco(ks::TnClientDataSet& grade, const char* campo) {
    return Difere(grade, campo, (std::string(campo) + "BANCO").c_str());
}

void AtualizarMarcasProduto(ks::TnClientDataSet& g) {
    const int marca = static_cast<int>(g.FieldByName("TIPOALTERACAO").AsInteger());
    bool difere = false;
    for (const auto& par : kParesProdutoBanco)
        if (Difere(g, par[0], par[1])) {
            difere = true;
            break;
        }
    // A value typed and then set back leaves the row "in editing" only while it differs.
    if (difere)
        g.FieldByName("STATUS").SetAsInteger(1);
    else if (g.FieldByName("STATUS").AsInteger() == 1)
        g.FieldByName("STATUS").SetAsInteger(0);
    // A row to be deleted stays so; a candidate becomes a relation to insert once a value is given to it.
    if (marca == kAltExcluir || (marca == kAltCandidato && !difere))
        return;
    const bool auditado = g.FieldByName("STATUS").AsInteger() == 2;
    g.FieldByName("TIPOALTERACAO").SetAsInteger(difere || auditado ? kAltGravar : kAltInalterado);
}

void AtualizarMarcasServico(ks::TnClientDataSet& g) {
    const int marca = static_cast<int>(g.FieldByName("TIPOALTERACAO").AsInteger());
    bool difere = g.FindField("CODIGOSERVICOMUNICIPAL") && DifereDoBanco(g, "CODIGOSERVICOMUNICIPAL");
    for (const char* c : kCamposServicoComparados)
        difere = difere || DifereDoBanco(g, c);
    if (marca == kAltExcluir || (marca == kAltCandidato && !difere))
        return;
    g.FieldByName("TIPOALTERACAO").SetAsInteger(difere ? kAltGravar : kAltInalterado);
}

} // namespace kdox
