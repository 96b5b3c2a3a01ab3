// Block 1 exports: 1100 per export record endorsed in the period, 1105 per document item exported through it and
// 1110 per incoming document whose goods left in that export.
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1b1.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"

namespace kdox {

namespace {

// The period's upper bound is "before the next day", so an endorsement stamped with a time on the last day counts
// whatever the column's type or the driver.
constexpr const char* kSQL1100 =
    "select LE.MODELONF, LE.NUMERODECLAEXPORT, LE.DATADECLAEXPORT, LE.NATUREZAEXPORT, LE.NUMEROREGEXPORT, "
    "LE.DATAREGEXPORT, LE.SEQEXPORT, LE.NUMEROCONHECEMBARQUE, LE.DATACONHECEMBARQUE, LE.DATAAVERBACAOEXPORT, "
    "LE.TIPOCONHECEMBARQUE, E.CODIGOPAIS, LE.CHAVELCTOFISSAI from LCTOFISSAIEXPORT LE join LCTOFISSAI L on "
    "L.CODIGOEMPRESA = LE.CODIGOEMPRESA and L.CODIGOESTAB = LE.CODIGOESTAB and L.CHAVELCTOFISSAI = "
    "LE.CHAVELCTOFISSAI left join PESSOA P on P.CODIGOPESSOA = L.CODIGOPESSOA left join ESTADO E on E.SIGLAESTADO "
    "= P.SIGLAESTADO where LE.CODIGOEMPRESA = :pCodigoEmpresa and LE.CODIGOESTAB = :pCodigoEstab and "
    "LE.DATAAVERBACAOEXPORT >= :pDataInicial and LE.DATAAVERBACAOEXPORT < :pDiaSeguinte order by "
    "LE.CHAVELCTOFISSAI, LE.SEQEXPORT";

// Every item of the exit entry, when the export names none of them.
constexpr const char* kSQL1105Itens =
    "select L.CDMODELO, L.SERIENF, L.NUMERONF, L.CHAVENFESAI, L.DATALCTOFIS, LE.CODIGOPRODUTO, P.REFERENPRODUTO "
    "from LCTOFISSAIPRODUTO LE join LCTOFISSAI L on L.CODIGOEMPRESA = LE.CODIGOEMPRESA and L.CODIGOESTAB = "
    "LE.CODIGOESTAB and L.CHAVELCTOFISSAI = LE.CHAVELCTOFISSAI join PRODUTO P on P.CODIGOEMPRESA = "
    "LE.CODIGOEMPRESA and P.CODIGOPRODUTO = LE.CODIGOPRODUTO where LE.CODIGOEMPRESA = :pCodigoEmpresa and "
    "LE.CODIGOESTAB = :pCodigoEstab and LE.CHAVELCTOFISSAI = :pChave and L.CDMODELO in ('1', '1B', '4', '55') "
    "order by LE.SEQ";

// The exit items the export links name, one row per item and export record.
constexpr const char* kSQL1105Export =
    "select distinct L.CDMODELO, L.SERIENF, L.NUMERONF, L.CHAVENFESAI, L.DATALCTOFIS, LP.CODIGOPRODUTO, "
    "P.REFERENPRODUTO, LE.SEQSAI, LE.SEQEXPORT from LCTOFISSAIEXPENT LE join LCTOFISSAI L on L.CODIGOEMPRESA = "
    "LE.CODIGOEMPRESA and L.CODIGOESTAB = LE.CODIGOESTAB and L.CHAVELCTOFISSAI = LE.CHAVELCTOFISSAI join "
    "LCTOFISSAIPRODUTO LP on LP.CODIGOEMPRESA = LE.CODIGOEMPRESA and LP.CODIGOESTAB = LE.CODIGOESTAB and "
    "LP.CHAVELCTOFISSAI = LE.CHAVELCTOFISSAI and LP.SEQ = LE.SEQSAI join PRODUTO P on P.CODIGOEMPRESA = "
    "LP.CODIGOEMPRESA and P.CODIGOPRODUTO = LP.CODIGOPRODUTO where LE.CODIGOEMPRESA = :pCodigoEmpresa and "
    "L.CODIGOESTAB = :pCodigoEstab and LE.CHAVELCTOFISSAI = :pChave and L.CDMODELO in ('1', '1B', '4', '55') "
    "order by LE.SEQEXPORT, LE.SEQSAI";

constexpr const char* kSQL1110 =
    "select E.CODIGOPESSOA, E.CDMODELO, E.SERIENF, E.NUMERONF, E.DATALCTOFIS, E.CHAVENFEENT, ES.NUMERODECLAEXPORT, "
    "ES.NUMEROMEMORANDO, EE.QUANTIDADE, EE.SEQSAI, EP.CODIGOPRODUTO, EP.UNIDADEMEDIDA, EE.SEQEXPORT from "
    "LCTOFISSAIEXPENT EE join LCTOFISENT E on E.CODIGOEMPRESA = EE.CODIGOEMPRESA and E.CHAVELCTOFISENT = "
    "EE.CHAVELCTOFISENT join LCTOFISENTPRODUTO EP on EP.CODIGOEMPRESA = E.CODIGOEMPRESA and EP.CODIGOESTAB = "
    "E.CODIGOESTAB and EP.CHAVELCTOFISENT = E.CHAVELCTOFISENT and EP.SEQ = EE.SEQ join LCTOFISSAIEXPORT ES on "
    "ES.CODIGOEMPRESA = EE.CODIGOEMPRESA and ES.CODIGOESTAB = EE.CODIGOESTAB and ES.CHAVELCTOFISSAI = "
    "EE.CHAVELCTOFISSAI and ES.SEQEXPORT = EE.SEQEXPORT join LCTOFISSAIPRODUTO SP on SP.CODIGOEMPRESA = "
    "EE.CODIGOEMPRESA and SP.CODIGOESTAB = EE.CODIGOESTAB and SP.CHAVELCTOFISSAI = EE.CHAVELCTOFISSAI and SP.SEQ "
    "= EE.SEQSAI and SP.CODIGOPRODUTO = EP.CODIGOPRODUTO where SP.CODIGOEMPRESA = :pCodigoEmpresa and "
    "SP.CODIGOESTAB = :pCodigoEstab and ES.DATAAVERBACAOEXPORT >= :pDataInicial and ES.DATAAVERBACAOEXPORT < "
    ":pDiaSeguinte and EE.CHAVELCTOFISSAI = :pChave and EE.QUANTIDADE > 0 order by EE.SEQEXPORT, EE.SEQSAI, "
    "E.CHAVELCTOFISENT, EE.SEQ";

std::string Texto(const ks::TnClientDataSet& ds, const char* campo) {
    return const_cast<ks::TnClientDataSet&>(ds).FieldByName(campo).AsString();
}

} // namespace

std::string TkDoxDPGerarSPEDFisV1b1::RetornaIndDoc1100(int64_t modelo) {
    switch (modelo) {
    case 3:
        return "1";
    case 4:
        return "2";
    default:
        return "0";
    }
}

std::string TkDoxDPGerarSPEDFisV1b1::RetornaNatExp1100(int64_t natureza) {
    return natureza == 2 || natureza == 4 ? "1" : "0";
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1100() {
    GetProgresso().IncProgressoParcial("1100...");
    AbrirCds(*cds1100_);
    AbrirCds(*cds1105_);
    AbrirCds(*cds1110_);

    auto exportacoes = ExecutarSQLCache(
        kSQL1100, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf(), GetDataFinal().DateOf().IncDay(1)});
    ks::TAoSair devolver([&] { DestruirSQL(exportacoes); });
    auto& x = *exportacoes;
    auto& d = *cds1100_;
    for (x.First(); !x.Eof(); x.Next()) {
        auto v = [&](const char* c) -> ks::TField& { return x.FieldByName(c); };
        const int64_t chave = v("CHAVELCTOFISSAI").AsInteger();
        const int32_t seq = static_cast<int32_t>(v("SEQEXPORT").AsInteger());
        d.Append();
        LimparCds(d);
        d.FieldByName("REG").SetAsString("1100");
        d.FieldByName("IND_DOC").SetAsString(RetornaIndDoc1100(v("MODELONF").Value().AsIntegerDef(0)));
        d.FieldByName("NRO_DE").SetAsString(v("NUMERODECLAEXPORT").AsString().substr(0, 14));
        d.FieldByName("DT_DE").SetValue(v("DATADECLAEXPORT").Value());
        d.FieldByName("NAT_EXP").SetAsString(RetornaNatExp1100(v("NATUREZAEXPORT").Value().AsIntegerDef(0)));
        d.FieldByName("NRO_RE").SetValue(v("NUMEROREGEXPORT").Value());
        d.FieldByName("DT_RE").SetValue(v("DATAREGEXPORT").Value());
        d.FieldByName("CHC_EMB").SetAsString(LimpaTexto(v("NUMEROCONHECEMBARQUE").AsString(), 18, " ", "R"));
        d.FieldByName("DT_CHC").SetValue(v("DATACONHECEMBARQUE").Value());
        d.FieldByName("DT_AVB").SetValue(v("DATAAVERBACAOEXPORT").Value());
        d.FieldByName("TP_CHC").SetAsString(LimpaTexto(v("TIPOCONHECEMBARQUE").AsString(), 2, "0", "L"));
        d.FieldByName("PAIS").SetAsString(RetornaCodigoPais(v("CODIGOPAIS").AsString(), 3));
        d.FieldByName("CHAVELCTOFIS").SetAsInteger(chave);
        d.FieldByName("SEQEXPORT").SetAsInteger(seq);
        d.Post();
        PopularCds1105(chave, seq);
    }
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1105(int64_t chaveLctoFis, int32_t seqExport) {
    if (PopularCds1105ExportItem(chaveLctoFis, seqExport))
        return;
    auto itens = ExecutarSQLCache(kSQL1105Itens, {GetCodigoEmpresa(), GetCodigoEstab(), chaveLctoFis});
    std::shared_ptr<ks::TnClientDataSet> dados1110;
    ks::TAoSair devolver([&] {
        DestruirSQL(itens);
        DestruirSQL(dados1110);
    });
    if (itens->IsEmpty())
        return;
    dados1110 = CarregarDados1110(chaveLctoFis, "SEQEXPORT;CODIGOPRODUTO");
    int contador = 0;
    for (itens->First(); !itens->Eof(); itens->Next()) {
        ++contador;
        Adicionar1105(*itens, chaveLctoFis, seqExport, contador);
        PopularCds1110(dados1110.get(), chaveLctoFis, seqExport, contador,
                       {ks::Variant(seqExport), itens->FieldByName("CODIGOPRODUTO").Value()});
    }
}

bool TkDoxDPGerarSPEDFisV1b1::PopularCds1105ExportItem(int64_t chaveLctoFis, int32_t seqExport) {
    auto itens = ExecutarSQLCache(kSQL1105Export, {GetCodigoEmpresa(), GetCodigoEstab(), chaveLctoFis});
    std::shared_ptr<ks::TnClientDataSet> dados1110;
    ks::TAoSair devolver([&] {
        itens->CancelRange();
        DestruirSQL(itens);
        DestruirSQL(dados1110);
    });
    ks::TIndiceTemporario indice(*itens, "SEQEXPORT;SEQSAI");
    itens->SetRange({ks::Variant(seqExport)}, {ks::Variant(seqExport)});
    if (itens->IsEmpty())
        return false;
    dados1110 = CarregarDados1110(chaveLctoFis, "SEQEXPORT;SEQSAI");
    int contador = 0;
    for (itens->First(); !itens->Eof(); itens->Next()) {
        ++contador;
        Adicionar1105(*itens, chaveLctoFis, seqExport, contador);
        PopularCds1110(dados1110.get(), chaveLctoFis, seqExport, contador,
                       {ks::Variant(seqExport), itens->FieldByName("SEQSAI").Value()});
    }
    return true;
}

void TkDoxDPGerarSPEDFisV1b1::Adicionar1105(ks::TnClientDataSet& origem, int64_t chaveLctoFis, int32_t seqExport,
                                            int chave1105) {
    auto& d = *cds1105_;
    d.Append();
    LimparCds(d);
    d.FieldByName("REG").SetAsString("1105");
    d.FieldByName("COD_MOD").SetAsString(LimpaTexto(Texto(origem, "CDMODELO"), 2, "0", "L"));
    d.FieldByName("SERIE").SetAsString(LimpaTexto(Texto(origem, "SERIENF"), 3, " ", "R"));
    d.FieldByName("NUM_DOC").SetValue(origem.FieldByName("NUMERONF").Value());
    d.FieldByName("CHV_NFE").SetValue(origem.FieldByName("CHAVENFESAI").Value());
    d.FieldByName("DT_DOC").SetValue(origem.FieldByName("DATALCTOFIS").Value());
    d.FieldByName("COD_ITEM").SetValue(origem.FieldByName("REFERENPRODUTO").Value());
    d.FieldByName("CHAVELCTOFIS").SetAsInteger(chaveLctoFis);
    d.FieldByName("SEQEXPORT").SetAsInteger(seqExport);
    d.FieldByName("CHAVE1105").SetAsFloat(chave1105);
    d.Post();
}

std::shared_ptr<ks::TnClientDataSet> TkDoxDPGerarSPEDFisV1b1::CarregarDados1110(int64_t chaveLctoFis,
                                                                                const std::string& indice) {
    auto dados = ExecutarSQLCache(kSQL1110, {GetCodigoEmpresa(), GetCodigoEstab(), GetDataInicial().DateOf(),
                                             GetDataFinal().DateOf().IncDay(1), chaveLctoFis});
    dados->SetIndexFieldNames(indice);
    return dados;
}

void TkDoxDPGerarSPEDFisV1b1::PopularCds1110(ks::TnClientDataSet* dados1110, int64_t chaveLctoFis, int32_t seqExport,
                                             int chave1105, const std::vector<ks::Variant>& faixa) {
    if (!dados1110)
        return;
    auto& o = *dados1110;
    ks::TAoSair cancelar([&] { o.CancelRange(); });
    o.SetRange(faixa, faixa);
    auto& d = *cds1110_;
    for (o.First(); !o.Eof(); o.Next()) {
        d.Append();
        LimparCds(d);
        d.FieldByName("CHAVELCTOFIS").SetAsInteger(chaveLctoFis);
        d.FieldByName("SEQEXPORT").SetAsInteger(seqExport);
        d.FieldByName("CHAVE1105").SetAsFloat(chave1105);
        d.FieldByName("REG").SetAsString("1110");
        d.FieldByName("COD_PART").SetValue(o.FieldByName("CODIGOPESSOA").Value());
        d.FieldByName("COD_MOD").SetAsString(LimpaTexto(o.FieldByName("CDMODELO").AsString(), 2, "0", "L"));
        d.FieldByName("SER").SetValue(o.FieldByName("SERIENF").Value());
        d.FieldByName("NUM_DOC").SetValue(o.FieldByName("NUMERONF").Value());
        d.FieldByName("DT_DOC").SetValue(o.FieldByName("DATALCTOFIS").Value());
        d.FieldByName("CHV_NFE").SetValue(o.FieldByName("CHAVENFEENT").Value());
        d.FieldByName("NR_MEMO").SetValue(o.FieldByName("NUMEROMEMORANDO").Value());
        d.FieldByName("QTD").SetValue(o.FieldByName("QUANTIDADE").Value());
        d.FieldByName("UNID").SetAsString(ks::UpperCase(o.FieldByName("UNIDADEMEDIDA").AsString()));
        d.Post();
    }
}

} // namespace kdox
