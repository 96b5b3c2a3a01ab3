// The declaratory values of the ICMS apuração (E115) of each state: which sources a state declares, and the
// builders of RN, RS and GO.
#include "escritura/efdicmsipi/kDoxCamposBlocoE.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bE.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/core/ValueRoutines.h"
#include "shell/db/SQLRotinas.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using Repo = TkDoxRepositorioSPEDFiscalBlocoE;

using camposE::Numero;
using camposE::Texto;

// SC declares from the period that starts in April 2024; the automatic GIA of RS from February 2025.
const ks::TDateTime kInicioE115SC = ks::TDateTime::EncodeDate(2024, 4, 1);
const ks::TDateTime kFimSemGIAAutomatica = ks::TDateTime::EncodeDate(2025, 1, 31);

} // namespace

void TkDoxDPGerarSPEDFisV1bE::PopulaE115Estado() {
    const std::string& uf = contexto_.UF;
    if (uf == "BA" || uf == "MG") {
        PopulaE115(Repo::GetSQLE115OutraOpeICMSPorSPED(contexto_));
    } else if (uf == "DF") {
        PopulaE115(Repo::GetSQLE115OutraOpeICMSPorSPED(contexto_));
        PopulaE115(Repo::GetSQLE115TotalICMS(contexto_));
        PopulaE115(Repo::GetSQLE115LctoFisComplCBenef());
    } else if (uf == "GO") {
        PopulaE115GO();
    } else if (uf == "MT") {
        PopulaE115(Repo::GetSQLE115OutraOpeICMSSemTotal(contexto_));
    } else if (uf == "PB") {
        PopulaE115(Repo::GetSQLE115PB(contexto_));
    } else if (uf == "PR") {
        PopulaE115(Repo::GetSQLE115PR(contexto_));
    } else if (uf == "RJ") {
        PopulaE115(Repo::GetSQLE115RJ(contexto_));
    } else if (uf == "RN") {
        PopulaE115RN(Repo::GetSQLE115OutraOpeICMSPorSPED(contexto_));
    } else if (uf == "RS") {
        PopulaE115RS(Repo::GetSQLE115OutraOpeICMSRSSemTotal(contexto_));
        PopulaE115(Repo::GetSQLE115LctoFisAnexoRS());
        PopulaE115(Repo::GetSQLE115TotalICMS(contexto_));
        PopulaE115(Repo::GetSQLE115RSComplementares(contexto_));
        PopulaE115OptanteGIAAutomatica();
    } else if (uf == "SC") {
        if (GetDataInicial() >= kInicioE115SC)
            PopulaE115(Repo::GetSQLE115SC());
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE115RN(const std::string& sql) {
    auto ds = ExecutarSQL(sql, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    for (ds->First(); !ds->Eof(); ds->Next())
        SomarE115(Texto(*ds, "CODIGOAJUSTE"), Texto(*ds, "OBSERVACAO"), Numero(*ds, "VALOR"));
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE115RS(const std::string& sql) {
    auto ds = ExecutarSQL(sql, RetornaParansEmpresaEstabDataIniFim());
    ks::TAoSair liberar([&] { DestruirSQL(ds); });
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const std::string codigo = Texto(*ds, "CODIGOAJUSTE");
        const std::string anexo = Texto(*ds, "CODIGOANEXO");
        const std::string prefixo = ks::PreencherEsquerda(anexo, 3, '0');
        std::string descricao;
        if (codigo == "RS030001" || codigo == "RS030002")
            descricao = prefixo + "-" + ks::LimparStrToInteger(Texto(*ds, "INSCRESTAD"));
        else if (codigo == "RS030003")
            descricao = prefixo + "-" + ks::LimparStrToInteger(GetDataInicial().Format("mm/yyyy"));
        else if (codigo == "RS030010" && !anexo.empty())
            descricao = prefixo;
        else
            descricao = Texto(*ds, "OBSERVACAO");
        SomarE115(codigo, descricao, Numero(*ds, "VALOR"));
    }
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE115GO() {
    PopulaE115(Repo::GetSQLE115OutraOpeICMSSemTotal(contexto_));
    PopulaE115(Repo::GetSQLE115LctoFisComplCBenef());
    const ks::Variant opcao = ks::PegarValorCampo(
        GetSession().Conexao(), "OPCAOICMSGO", "INCENTIVOSFISCAIS;PROTEGE",
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAICMSGO <= :pData order by "
        "DATAICMSGO desc",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial())});
    int64_t incentivo = 0, protege = 0;
    if (!opcao.IsNull()) {
        const auto& linha = opcao.AsArray();
        incentivo = linha[0].AsIntegerDef(0);
        protege = linha[1].AsIntegerDef(0);
    }
    if (incentivo == 1)
        PopulaE115(Repo::GetSQLE115GOIncentivosFiscaisProGoias(contexto_));
    else if (incentivo == 2)
        PopulaE115(Repo::GetSQLE115GOIncentivosFiscaisFomentarProduzir(contexto_));
    else if (protege == 1)
        PopulaE115(Repo::GetSQLE115GOProtege());
}

void TkDoxDPGerarSPEDFisV1bE::PopulaE115OptanteGIAAutomatica() {
    if (!(GetDataInicial() > kFimSemGIAAutomatica))
        return;
    const ks::Variant optante = ks::PegarValorCampo(
        GetSession().Conexao(), "OPCAOICMSRS", "OPTANTEGIAAUTOMATICA",
        "CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATAOPCAO <= :pData order by DATAOPCAO "
        "desc",
        {ks::Variant(GetCodigoEmpresa()), ks::Variant(GetCodigoEstab()), ks::Variant(GetDataInicial())});
    if (optante.AsIntegerDef(0) != 1)
        return;
    const int64_t tipo = ks::StrToIntDef(ks::Trim(PowerParam().Param("pTipoDeclaracao").AsString()), 0);
    AcrescentarE115(tipo == 0 ? "RS999999" : "RS999990", "GIA Automatica", 0);
}

void TkDoxDPGerarSPEDFisV1bE::GerarRegistroRJ000005E115() {
    AcrescentarE115("RJ000005", "Informativo - Não foi apurado valor a ser depositado no FOT no período", 0);
}

void TkDoxDPGerarSPEDFisV1bE::AcrescentarE115(const std::string& codigo, const std::string& descricao, double valor) {
    cdsE115_->AppendRecord({ks::Variant("E115"), ks::Variant(codigo), ks::Variant(valor), ks::Variant(descricao),
                            ks::Variant(), ks::Variant(GetDataInicial())});
}

} // namespace kdox
