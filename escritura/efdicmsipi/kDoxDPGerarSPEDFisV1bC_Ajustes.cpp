// Block C: the observations of the goods documents (C195) and their adjustment rows (C197), by state, with the SP
// CAT 66/2018 rows.
#include <algorithm>
#include <cctype>
#include <fmt/format.h>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisV1bC.h"
#include "shell/controls/ControleICMSEstado.h"
#include "shell/core/AoSairDoEscopo.h"
#include "shell/core/Text.h"
#include "shell/dataset/TIndiceTemporario.h"
#include "shell/db/SQLRotinas.h"
#include "shell/msg/TnFraProgresso.h"
#include "shell/process/Session.h"

namespace kdox {

namespace {

using ks::Decimal;
using ks::TFieldType;
using ks::TnClientDataSet;
using ks::Variant;

constexpr TCampoRegistro kC195[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_OBS", TFieldType::ftString, 10},
    {"TXT_COMPL", TFieldType::ftString, 300},
    {"FORCAR0460", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
};

constexpr TCampoRegistro kC197[] = {
    {"CHAVELCTOFIS", TFieldType::ftLargeint, 0, 0, 0, kTagNaoGravar},
    {"IND_OPER", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"SEQ", TFieldType::ftInteger, 0, 0, 0, kTagNaoGravar},
    {"REG", TFieldType::ftString, 4},
    {"COD_AJ", TFieldType::ftString, 10},
    {"DESCR_COMPL_AJ", TFieldType::ftString, 310},
    {"COD_ITEM", TFieldType::ftString, 60},
    {"VL_BC_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"ALIQ_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_ICMS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"VL_OUTROS", TFieldType::ftFMTBcd, 0, 12, 2},
    {"LinhaTXT", TFieldType::ftFloat, 0, 0, 0, kTagNaoGravar},
    {"CFOP", TFieldType::ftString, 4, 0, 0, kTagNaoGravar},
};

// The states whose establishments carry C195 and C197 also on NFC-e.
constexpr const char* kEstadosNFCe[] = {"RJ", "SC", "SP", "RS", "MG", "PA", "DF"};

std::string Lado(int32_t ind) {
    return ind == 0 ? "ENT" : "SAI";
}

Variant TextoOuNulo(const std::string& s) {
    return s.empty() ? Variant() : Variant(s);
}

// The observation restriction of every C197 source: null and empty text are one value.
Variant ChaveTexto(const Variant& v) {
    if (v.IsNull())
        return v;
    return TextoOuNulo(v.AsString());
}

// The fiscal operations of a state's list (OPERACAOC197ESTADO) as a condition on C.CODIGOOPERACAOFIS.
std::string CondicaoLista(const std::string& uf, const char* grupo) {
    return " and exists (select 1 from OPERACAOC197ESTADO X where X.SIGLAESTADO = '" + uf + "' and X.GRUPO = '" +
           grupo + "' and C.CODIGOOPERACAOFIS between X.CODIGOINICIAL and X.CODIGOFINAL) ";
}

// Shortens an adjustment code to the register's ten characters.
std::string Codigo10(const std::string& codigo) {
    return ks::Utf8Left(ks::Trim(codigo), 10);
}

// The sub-apuração position `pos` (1-based) of an adjustment code; "" when the code is shorter.
std::string PosicaoCodigo(const std::string& codigo, size_t pos) {
    return codigo.size() >= pos ? codigo.substr(pos - 1, 1) : std::string();
}

} // namespace

std::span<const TCampoRegistro> CamposC195() {
    return kC195;
}

std::span<const TCampoRegistro> CamposC197() {
    return kC197;
}

// ---- Shared ----

std::string TkDoxDPGerarSPEDFisV1bC::LiteralUF() const {
    return kdox::LiteralUF(GetUF());
}

bool TkDoxDPGerarSPEDFisV1bC::EhCodAjusteOutros(const std::string& codigo) const {
    const size_t pos = ks::SameText(GetUF(), "RN") ? 4 : 3;
    return PosicaoCodigo(codigo, pos) == "9";
}

ks::TnCabecalhoNota TkDoxDPGerarSPEDFisV1bC::CabecalhoNotaDe(const TMapC100& m) {
    return CabecalhoNotaDaLinha(m);
}

void TkDoxDPGerarSPEDFisV1bC::SetCodObsHandler(InPortaria662018IcmsSPCodObsHandler* handler) {
    portaria662018_.SetCodObsHandler(handler);
}

void TkDoxDPGerarSPEDFisV1bC::LiberarDadosC195() {
    DestruirSQL(curDadosC195_);
    DestruirSQL(curDadosC197MG_);
    DestruirSQL(curDadosC197SC_);
    DestruirSQL(curDados0450_);
    fontesC197_.clear();
    FDataInicialC195_ = FDataInicialC197MG_ = FDataInicialC197SC_ = ks::TDateTime();
    portaria662018_.Liberar();
}

// ---- C195 ----

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC195(int32_t ind) {
    const std::string l = Lado(ind);
    const std::string k = "CHAVELCTOFIS" + l;
    auto parte = [&](const std::string& tabela, const std::string& produto) {
        return "select L.CODIGOOBS, case when trim(coalesce(L.COMPLOBS, '')) = '' then null else cast(L.COMPLOBS as "
               "varchar(300)) end as COMPLOBS, P.REFERENPRODUTO, " +
               produto + " as CODIGOPRODUTO, L." + k + " from LCTOFIS" + l + tabela +
               " L left join PRODUTO P on P.CODIGOEMPRESA = L.CODIGOEMPRESA and P.CODIGOPRODUTO = L.CODIGOPRODUTO "
               "where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and L.DATALCTOFIS between "
               ":pDataInicial and :pDataFinal and L.CODIGOOBS is not null and L.CODIGOOPERACAOFIS not in (1779, 1528) "
               "and not exists (select 1 from OPERACAOFISAJUSTE J where J.CODIGOOPERACAOFIS = L.CODIGOOPERACAOFIS and "
               "J.DATAINICIAL <= L.DATALCTOFIS and J.DATAFINAL >= L.DATALCTOFIS and J.TIPOAJUSTE in (15))";
    };
    // One row per distinct observation of a product: the C197 routines take all the adjustment rows of it at once.
    std::string sql = parte("COMPL", "P.CODIGOPRODUTO") + " union " + parte("SUBTRIBUT", "L.CODIGOPRODUTO");
    // The RS annexes belong to incoming entries: an outgoing document's key names another entry there.
    if (ind == 0)
        sql += " union select L.CODIGOOBS, cast(L.COMPLOBS as varchar(300)) as COMPLOBS, cast(null as "
               "varchar(60)) as REFERENPRODUTO, cast(null as integer) as CODIGOPRODUTO, L.CHAVELCTOFISENT from "
               "LCTOFISENTANEXORS L where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = :pCodigoEstab and "
               "L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CODIGOANEXO = 1 and L.TIPOANEXO = 14";
    return sql + " order by 5, 1";
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC195(int64_t _AChave, int32_t _AInd, const ks::TnCabecalhoNota& _ACabecalhoNota,
                                             bool _ANovoRegistro) {
    const std::string uf = ks::UpperCase(GetUF());
    const bool estadoNFCe =
        std::any_of(std::begin(kEstadosNFCe), std::end(kEstadosNFCe), [&](const char* e) { return uf == e; });
    if (!estadoNFCe && FModeloDctoFiscalLcto_ == "65")
        return;

    auto& c195 = *cdsC195_;
    GetProgresso().IncProgressoParcial(c195.Name(), 1000);
    const std::string colChave = "CHAVELCTOFIS" + Lado(_AInd);
    // Ordered by the dataset itself, so that the observations of a document come in one order on every database.
    const std::string indice = colChave + ";CODIGOOBS;CODIGOPRODUTO;COMPLOBS";
    const std::vector<Variant> params = {GetCodigoEmpresa(), GetCodigoEstab(), FDataInicialC100_.DateOf(),
                                         FDataFinalC100_.DateOf()};
    if (!curDadosC195_) {
        FDataInicialC195_ = FDataInicialC100_;
        curDadosC195_ = ExecutarSQL(MontarSQLC195(_AInd), params);
        curDadosC195_->SetIndexFieldNames(indice);
    } else if (MudouDataC195()) {
        ks::RefreshSQL(*curDadosC195_, params);
        curDadosC195_->SetIndexFieldNames(indice);
    }

    auto& obs = *curDadosC195_;
    const int64_t chaveDoc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    if (obs.FindKey({Variant(_AChave)})) {
        for (; !obs.Eof() && obs.FieldByName(colChave).AsInteger() == _AChave; obs.Next()) {
            const Variant codObs = obs.FieldByName("CODIGOOBS").Value();
            const Variant complObs = obs.FieldByName("COMPLOBS").Value();
            const Variant codProduto = obs.FieldByName("CODIGOPRODUTO").Value();
            const std::string codigo = LimpaTexto(codObs.AsString(), 0, "0", "L");
            int32_t seq;
            if (c195.FindKey({Variant(chaveDoc), Variant(int64_t{_AInd}), TextoOuNulo(codigo)})) {
                // The observation is already written for the document (an earlier entry of it): its adjustments
                // join that C195, whatever was appended since.
                seq = static_cast<int32_t>(c195.FieldByName("SEQ").AsInteger());
            } else {
                seq = ++FSeq195_;
                c195.Append();
                LimparCds(c195);
                c195.FieldByName("REG").SetAsString("C195");
                c195.FieldByName("CHAVELCTOFIS").SetAsInteger(chaveDoc);
                c195.FieldByName("IND_OPER").SetAsInteger(_AInd);
                c195.FieldByName("SEQ").SetAsInteger(seq);
                c195.FieldByName("COD_OBS").SetAsString(codigo);
                c195.FieldByName("TXT_COMPL").SetAsString(ks::Utf8Left(complObs.AsString(), 255));
                c195.Post();
            }
            const std::string referencia = obs.FieldByName("REFERENPRODUTO").AsString();
            const std::string item = !referencia.empty()   ? referencia
                                     : codProduto.IsNull() ? ""
                                                           : codProduto.AsString();
            PopularCdsC197(_AChave, _AInd, seq, codObs, complObs, codProduto, item);
        }
    }

    // The complementary information of the entry is no observation: it goes to C110, for the models that have one.
    if (FModeloDctoFiscalLcto_ == "55" || FModeloDctoFiscalLcto_ == "1" || FModeloDctoFiscalLcto_ == "1B" ||
        FModeloDctoFiscalLcto_ == "4")
        PopularObservacoes0450C110(_AChave, _AInd, chaveDoc);

    PopularCdsC195SP(_AChave, _AInd, _ACabecalhoNota, _ANovoRegistro);
    PopularCdsC195Lei5005(_AChave, _AInd);
}

void TkDoxDPGerarSPEDFisV1bC::PopularObservacoes0450C110(int64_t _AChave, int32_t _AInd, int64_t chaveDoc) {
    const std::string l = Lado(_AInd);
    // With automatic numbering the free texts are numbered (an entry with C111 processes already has its C110);
    // otherwise the stored codes are written as they stand.
    const std::string sql =
        numeracaoAuto0450_
            ? "select distinct cast('0' as varchar(10)) as CODOBS0450, CL.COMPLOBS0450, CL.CHAVELCTOFIS" + l +
                  " from LCTOFIS" + l +
                  "COMPL CL where CL.CODIGOEMPRESA = :pCodigoEmpresa and CL.CODIGOESTAB = :pCodigoEstab and "
                  "CL.DATALCTOFIS between :pDataInicial and :pDataFinal and CL.COMPLOBS0450 is not null and "
                  "CL.COMPLOBS0450 <> '' and CL.CODIGOOPERACAOFIS <> 1779 and not exists (select 1 from LCTOFIS" +
                  l +
                  "SPEDC111 C111 where C111.CODIGOEMPRESA = :pCodigoEmpresa and C111.CODIGOESTAB = :pCodigoEstab "
                  "and C111.CHAVELCTOFIS" +
                  l + " = CL.CHAVELCTOFIS" + l + ") order by CL.CHAVELCTOFIS" + l + ", CL.COMPLOBS0450"
            : "select distinct CODOBS0450, COMPLOBS0450, CHAVELCTOFIS" + l + " from LCTOFIS" + l +
                  "COMPL where CODIGOEMPRESA = :pCodigoEmpresa and CODIGOESTAB = :pCodigoEstab and DATALCTOFIS "
                  "between :pDataInicial and :pDataFinal and CODOBS0450 is not null and CODIGOOPERACAOFIS <> 1779 "
                  "order by CHAVELCTOFIS" +
                  l + ", CODOBS0450, COMPLOBS0450";
    // Read once per direction: each document walks its own rows.
    if (!curDados0450_) {
        curDados0450_ = ExecutarSQLCache(sql, RetornaParansEmpresaEstabDataIniFim());
        curDados0450_->SetIndexFieldNames("CHAVELCTOFIS" + l);
    }
    auto& dados = *curDados0450_;
    ks::TRangeTemporario faixa(dados, {Variant(_AChave)});
    for (dados.First(); !dados.Eof(); dados.Next())
        PopularCdsC110(chaveDoc, _AInd, dados.FieldByName("CODOBS0450").AsString(),
                       dados.FieldByName("COMPLOBS0450").AsString(), true);
}

// ---- DF Lei 5005 ----

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLCfopLei5005() {
    return "select distinct C.CODIGOCFOP, D.TIPOREGIMELEI from LCTOFISSAICFOP C join CFOPIMPOSTODF D on "
           "D.CODIGOEMPRESA = C.CODIGOEMPRESA and D.CODIGOESTAB = C.CODIGOESTAB and D.CODIGOCFOP = C.CODIGOCFOP where "
           "C.CODIGOEMPRESA = :PCODIGOEMPRESA and C.CODIGOESTAB = :PCODIGOESTAB and C.CHAVELCTOFISSAI = "
           ":CHAVELCTOFISSAI and substr(cast(C.CODIGOCFOP as varchar(10)), 1, 1) in ('5', '6', '7') and "
           "D.TIPOREGIMELEI is not null order by C.CODIGOCFOP";
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC195Lei5005(int64_t _AChave, int32_t _AInd) {
    if (_AInd == 0 || !ks::SameText(GetUF(), "DF"))
        return;
    if (!controleDF_)
        controleDF_ = std::make_unique<ks::ControleICMSDF>(GetSession().Conexao());
    controleDF_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleDF_->SetCodigoEstab(GetCodigoEstab());
    controleDF_->SetDataInicial(GetDataInicial());
    if (!controleDF_->GetLEI5005())
        return;
    if (GetDataInicial() >= ks::TDateTime::EncodeDate(2020, 1, 1) && controleDF_->GetCalculaICMSParcelas())
        PopularCdsC195Lei5005PorCodObs(_AChave, _AInd);
    else
        PopularCdsC195Lei5005PorCfop(_AChave, _AInd);
}

void TkDoxDPGerarSPEDFisV1bC::NovoC195Lei5005(int32_t _AInd, const std::string& codigo, const std::string& texto) {
    // Under the document's C100 key, once per document: a document of several exits names the regime once.
    auto& c195 = *cdsC195_;
    const int64_t chaveDoc = cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
    if (c195.FindKey({Variant(chaveDoc), Variant(int64_t{_AInd}), TextoOuNulo(codigo)}))
        return;
    c195.Append();
    LimparCds(c195);
    c195.FieldByName("REG").SetAsString("C195");
    c195.FieldByName("CHAVELCTOFIS").SetAsInteger(chaveDoc);
    c195.FieldByName("IND_OPER").SetAsInteger(_AInd);
    c195.FieldByName("SEQ").SetAsInteger(++FSeq195_);
    c195.FieldByName("COD_OBS").SetAsString(codigo);
    c195.FieldByName("TXT_COMPL").SetAsString(texto);
    c195.FieldByName("FORCAR0460").SetAsInteger(1);
    c195.Post();
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC195Lei5005PorCodObs(int64_t _AChave, int32_t _AInd) {
    auto q = ExecutarSQLCache("select distinct C.CODOBS, O.DESCRICAO from LEI5005CODOBSCFOP C join LEI5005CODOBS O ON "
                              "O.CODOBS = C.CODOBS where C.CODIGOEMPRESA = :PCODIGOEMPRESA and C.CODIGOESTAB = "
                              ":PCODIGOESTAB and C.CHAVELCTOFISSAI = :CHAVELCTOFISSAI ORDER BY C.CODOBS",
                              {GetCodigoEmpresa(), GetCodigoEstab(), _AChave});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    for (q->First(); !q->Eof(); q->Next())
        NovoC195Lei5005(_AInd, q->FieldByName("CODOBS").AsString(), q->FieldByName("DESCRICAO").AsString());
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC195Lei5005PorCfop(int64_t _AChave, int32_t _AInd) {
    auto q = ExecutarSQLCache(MontarSQLCfopLei5005(), {GetCodigoEmpresa(), GetCodigoEstab(), _AChave});
    ks::TAoSair devolver([&] { DestruirSQL(q); });
    bool interestadual = false, venda = false;
    for (q->First(); !q->Eof(); q->Next()) {
        if (q->FieldByName("CODIGOCFOP").AsString().rfind('5', 0) == 0 ||
            ks::Trim(q->FieldByName("TIPOREGIMELEI").AsString()) != "1")
            venda = true;
        else
            interestadual = true;
    }
    if (interestadual)
        NovoC195Lei5005(_AInd, "5005VI",
                        "Operações interestaduais consideradas como vendas internas no Regime da Lei 5005");
    if (venda)
        NovoC195Lei5005(_AInd, "5005", "Vendas abrangidas pelo Regime da Lei 5005");
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197(int64_t AChave, int32_t AInd, int32_t ASeq, const Variant& ACodObs,
                                             const Variant& AComplObs, const Variant& ACodProduto,
                                             const std::string& AReferProduto) {
    using Rotina = void (TkDoxDPGerarSPEDFisV1bC::*)(int64_t, int32_t, int32_t, const Variant&, const Variant&,
                                                     const Variant&, const std::string&);
    if (UtilizaEstruturaCodigoAjuste())
        return PopularCdsC197AutoCod(AChave, AInd, ASeq, ACodObs, AComplObs, ACodProduto, AReferProduto);
    const std::pair<const char*, Rotina> rotinas[] = {
        {"SC", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197SC}, {"RS", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197RS},
        {"PR", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197PR}, {"MS", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197MS},
        {"PA", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197PA}, {"AL", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197AL},
        {"RN", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197RN}, {"MG", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197MG},
        {"RJ", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197RJ}, {"RO", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197RO},
        {"MA", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197MA}, {"GO", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197GO},
        {"ES", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197ES}, {"SP", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197SP},
        {"SE", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197SE}, {"MT", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197MT},
        {"DF", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197DF}, {"AP", &TkDoxDPGerarSPEDFisV1bC::PopularCdsC197AP},
    };
    for (const auto& [uf, rotina] : rotinas)
        if (ks::SameText(GetUF(), uf))
            return (this->*rotina)(AChave, AInd, ASeq, ACodObs, AComplObs, ACodProduto, AReferProduto);
}

// ---- SP CAT 66/2018 ----

double TkDoxDPGerarSPEDFisV1bC::SomarValorAjusteSP(double atual, double novo, int32_t seq, const std::string& codAtual,
                                                   const std::string& codNovo) {
    return seq > 1 && codAtual == codNovo ? atual + novo : novo;
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC195SP(int64_t _AChave, int32_t _AInd,
                                               const ks::TnCabecalhoNota& _ACabecalhoNota, bool _ANovoRegistro) {
    auto& handler = portaria662018_.Handler<TnPortaria662018IcmsSPHandlerBlocoC>(GetSession().Conexao());
    const auto req =
        TnPortaria662018IcmsSPPasse::Pedido(*this, FDataInicialC100_, FDataFinalC100_, _AChave, _AInd, _ACabecalhoNota);
    if (!handler.DeveGerar(req) || !_ANovoRegistro)
        return;
    const auto resp = handler.CalcularTotais(req);

    auto& c195 = *cdsC195_;
    auto& c197 = *cdsC197_;
    for (const auto& o : resp.LstX195) {
        int32_t seq;
        {
            ks::TIndiceTemporario indice(c195, "CHAVELCTOFIS;TXT_COMPL");
            if (c195.FindKey({Variant(o.CHAVELCTODESDOBRADO), TextoOuNulo(o.TXT_COMPL)})) {
                // An observation of the document with the same text: the rows join it and keep its sequence, so
                // the adjustments already under it stay there.
                seq = static_cast<int32_t>(c195.FieldByName("SEQ").AsInteger());
                c195.Edit();
            } else {
                seq = ++FSeq195_;
                c195.Append();
                LimparCds(c195);
                c195.FieldByName("SEQ").SetAsInteger(seq);
            }
            c195.FieldByName("REG").SetAsString("C195");
            c195.FieldByName("CHAVELCTOFIS").SetAsInteger(o.CHAVELCTODESDOBRADO);
            c195.FieldByName("IND_OPER").SetAsInteger(_AInd);
            c195.FieldByName("COD_OBS").SetAsString(o.COD_OBS);
            c195.FieldByName("TXT_COMPL").SetAsString(o.TXT_COMPL);
            c195.FieldByName("FORCAR0460").SetAsInteger(1);
            c195.Post();
        }

        bool escreveu = false;
        for (const auto& l : o.LstX197) {
            if (l.COD_AJ == kCodAjusteCAT66ST && (l.COD_OPERACAO_FIS == 11407 || l.COD_OPERACAO_FIS == 11471))
                continue;
            const std::string cfop = fmt::format("{}", l.CFOP);
            ks::TIndiceTemporario indice(c197, "CHAVELCTOFIS;COD_AJ;CFOP");
            if (c197.FindKey({Variant(l.CHAVELCTODESDOBRADO), Variant(l.COD_AJ), Variant(cfop)})) {
                c197.Edit();
            } else {
                c197.Append();
                LimparCds(c197);
            }
            auto f = [&](const char* n) -> ks::TField& { return c197.FieldByName(n); };
            const std::string codAtual = f("COD_AJ").AsString();
            f("CHAVELCTOFIS").SetAsInteger(l.CHAVELCTODESDOBRADO);
            f("IND_OPER").SetAsInteger(_AInd);
            f("SEQ").SetAsInteger(seq);
            f("REG").SetAsString("C197");
            f("COD_AJ").SetAsString(l.COD_AJ);
            f("DESCR_COMPL_AJ").SetAsString(l.DESCR_COMPL_AJ);
            f("CFOP").SetAsString(cfop);
            f("COD_ITEM").Clear();
            const bool outros = l.COD_AJ == kCodAjusteCAT66Outros;
            if (l.VL_ICMS <= 0 && l.VL_OUTROS <= 0 && outros) {
                f("VL_BC_ICMS").Clear();
                f("VL_OUTROS").SetAsFloat(0);
            } else {
                f("VL_BC_ICMS").SetAsFloat(0);
                if (outros && l.APURAIPI != "1") {
                    const double d = l.VL_OUTROS - l.VL_VALORIPI;
                    f("VL_OUTROS").SetAsFloat(d >= 0 && d != l.VL_VALORIPI ? d : 0);
                } else if (l.VL_OUTROS > 0 || f("VL_OUTROS").AsFloat() > 0) {
                    f("VL_OUTROS")
                        .SetAsFloat(
                            SomarValorAjusteSP(f("VL_OUTROS").AsFloat(), l.VL_OUTROS, FSeq195_, codAtual, l.COD_AJ));
                } else {
                    f("VL_OUTROS").Clear();
                }
            }
            f("ALIQ_ICMS").SetAsFloat(l.ALIQ_ICMS);
            f("VL_ICMS").SetAsFloat(
                SomarValorAjusteSP(f("VL_ICMS").AsFloat(), l.VL_ICMS, FSeq195_, codAtual, l.COD_AJ));
            if (outros && f("VL_ICMS").AsFloat() == 0 && f("VL_OUTROS").AsFloat() == 0 && f("ALIQ_ICMS").AsFloat() == 0)
                f("ALIQ_ICMS").SetAsFloat(0.01);
            c197.Post();
            escreveu = true;
        }
        if (!escreveu) {
            ks::TIndiceTemporario indice(c195, "CHAVELCTOFIS;TXT_COMPL");
            if (c195.FindKey({Variant(o.CHAVELCTODESDOBRADO), TextoOuNulo(o.TXT_COMPL)}))
                c195.Delete();
        }
    }
}

// ---- C197: shared model ----

void TkDoxDPGerarSPEDFisV1bC::SomarSubApuracao(const std::string& codigo, const Decimal& valor) {
    AcumularSubApuracao(*cdsSubApuracao_, codigo, valor);
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC197(int32_t AInd, std::span<const int32_t> lista,
                                                   const std::string& condicao, std::vector<Variant>& params) {
    const std::string l = Lado(AInd);
    const std::string uf = LiteralUF();
    std::string filtro;
    if (!lista.empty())
        filtro = " and C.CODIGOOPERACAOFIS in(" + GetFiltroOperacao(lista, params) + ") ";
    filtro += condicao;
    return "select C.CHAVELCTOFIS" + l +
           ", C.CODIGOOPERACAOFIS, C.BASECALCULOCOMPL as VLBCICMS, C.ALIQCOMPL as ALIQICMS, C.VALORCOMPL as VLICMS, "
           "C.VALOROUTROS as VLOUTROS, C.CODIGOOBS, C.COMPLOBS, {concat('" +
           uf + "', J.CODIGOAJUSTE)} as CODIGOAJUSTE, C.CODIGOPRODUTO from LCTOFIS" + l +
           "COMPL C join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS where C.CODIGOEMPRESA = "
           ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial and "
           ":pDataFinal and J.TIPOAJUSTE = 1 and C.DATALCTOFIS between J.DATAINICIAL and J.DATAFINAL and "
           "J.SIGLAESTADO like '%" +
           uf + "%'" + filtro + " order by C.CHAVELCTOFIS" + l + ", C.CODIGOPRODUTO, C.CODIGOOBS, C.COMPLOBS, C.SEQ";
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC197AutoCod(int32_t AInd) {
    const std::string l = Lado(AInd);
    return "select C.CHAVELCTOFIS" + l +
           ", C.CODIGOOPERACAOFIS, C.BASECALCULOCOMPL as VLBCICMS, C.ALIQCOMPL as ALIQICMS, C.VALORCOMPL as VLICMS, "
           "C.VALOROUTROS as VLOUTROS, C.CODIGOOBS, C.COMPLOBS, {concat(J.SIGLAESTADO, J.CODIGOAJUSTE)} as "
           "CODIGOAJUSTE, C.CODIGOPRODUTO from LCTOFIS" +
           l +
           "COMPL C join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS where C.CODIGOEMPRESA = "
           ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial and "
           ":pDataFinal and J.TIPOAJUSTE = 1 and C.DATALCTOFIS between J.DATAINICIAL and J.DATAFINAL and "
           "J.SIGLAESTADO = '" +
           LiteralUF() + "' order by C.CHAVELCTOFIS" + l + ", C.CODIGOPRODUTO, C.CODIGOOBS, C.COMPLOBS, C.SEQ";
}

TnClientDataSet& TkDoxDPGerarSPEDFisV1bC::FonteC197(const std::string& sql, const std::vector<Variant>& params) {
    // The sources of the whole period are read once per pass: their parameters do not change within the run.
    auto& ds = fontesC197_[sql];
    if (!ds)
        ds = ExecutarSQL(sql, params);
    return *ds;
}

void TkDoxDPGerarSPEDFisV1bC::PercorrerFonteC197(TnClientDataSet& fonte, int32_t AInd, int64_t AChave,
                                                 const Variant& ACodObs, const Variant& AComplObs,
                                                 const Variant& ACodProduto,
                                                 const std::function<void(TnClientDataSet&)>& porLinha,
                                                 const std::string& colChave) {
    const std::string chave = colChave.empty() ? "CHAVELCTOFIS" + Lado(AInd) : colChave;
    const std::string indice = chave + ";CODIGOPRODUTO;CODIGOOBS;COMPLOBS";
    if (!ks::SameText(fonte.IndexFieldNames(), indice))
        fonte.SetIndexFieldNames(indice);
    ks::TRangeTemporario faixa(fonte, {Variant(AChave), ACodProduto.IsNull() ? Variant() : ACodProduto,
                                       ChaveTexto(ACodObs), ChaveTexto(AComplObs)});
    for (fonte.First(); !fonte.Eof(); fonte.Next())
        porLinha(fonte);
}

int64_t TkDoxDPGerarSPEDFisV1bC::ChaveDocumentoC197() const {
    return cdsC100_->FieldByName("CHAVELCTOFIS").AsInteger();
}

bool TkDoxDPGerarSPEDFisV1bC::LocalizarC197(int32_t AInd, int32_t ASeq, const std::string& codigo,
                                            const std::optional<Variant>& item, const std::optional<Variant>& aliq) {
    std::vector<Variant> chave = {Variant(ChaveDocumentoC197()), Variant(int64_t{AInd}), Variant(int64_t{ASeq}),
                                  TextoOuNulo(codigo)};
    if (item)
        chave.push_back(*item);
    if (aliq)
        chave.push_back(*aliq);
    return cdsC197_->FindKey(std::span<const Variant>(chave));
}

void TkDoxDPGerarSPEDFisV1bC::NovoC197(int32_t AInd, int32_t ASeq, const std::string& codigo, const Variant& descricao,
                                       const Variant& item) {
    auto& c = *cdsC197_;
    c.Append();
    LimparCds(c);
    c.FieldByName("CHAVELCTOFIS").SetAsInteger(ChaveDocumentoC197());
    c.FieldByName("IND_OPER").SetAsInteger(AInd);
    c.FieldByName("SEQ").SetAsInteger(ASeq);
    c.FieldByName("REG").SetAsString("C197");
    c.FieldByName("COD_AJ").SetAsString(codigo);
    c.FieldByName("DESCR_COMPL_AJ").SetValue(descricao);
    c.FieldByName("COD_ITEM").SetValue(item);
}

void TkDoxDPGerarSPEDFisV1bC::SomarC197(const char* campo, const Decimal& valor) {
    auto& f = cdsC197_->FieldByName(campo);
    f.SetAsDecimal(f.AsDecimal() + valor);
}

void TkDoxDPGerarSPEDFisV1bC::PostarC197(const Decimal& valorICMS) {
    cdsC197_->Post();
    SomarSubApuracao(cdsC197_->FieldByName("COD_AJ").AsString(), valorICMS);
}

// How the states on the common query write their rows.
struct TkDoxDPGerarSPEDFisV1bC::TRegraC197Comum {
    char modelo;            // 'A', 'B' or 'C'
    bool itemAparado;       // model A: the item trimmed
    bool informativo;       // informative codes put the value into VL_OUTROS
    bool somaOutros;        // VL_OUTROS += the row's other values
    const char* grupoLista; // operation list of OPERACAOC197ESTADO, or nullptr
};

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197Comum(const TRegraC197Comum& r, int64_t AChave, int32_t AInd, int32_t ASeq,
                                                  const Variant& ACodObs, const Variant& AComplObs,
                                                  const Variant& ACodProduto, const std::string& AReferProduto,
                                                  const std::string& sqlProprio) {
    std::vector<Variant> params = RetornaParansEmpresaEstabDataIniFim();
    const std::string sql =
        !sqlProprio.empty()
            ? sqlProprio
            : MontarSQLC197(AInd, {}, r.grupoLista ? CondicaoLista(LiteralUF(), r.grupoLista) : "", params);
    auto& fonte = FonteC197(sql, params);
    auto& c = *cdsC197_;
    PercorrerFonteC197(fonte, AInd, AChave, ACodObs, AComplObs, ACodProduto, [&](TnClientDataSet& ds) {
        const std::string codigo = Codigo10(ds.FieldByName("CODIGOAJUSTE").AsString());
        const Decimal base = ds.FieldByName("VLBCICMS").AsDecimal();
        const Decimal aliq = ds.FieldByName("ALIQICMS").AsDecimal();
        const Decimal icms = ds.FieldByName("VLICMS").AsDecimal();
        const bool informativo = r.informativo && EhCodAjusteOutros(codigo);
        switch (r.modelo) {
        case 'A': {
            NovoC197(AInd, ASeq, codigo, AComplObs, Variant(r.itemAparado ? ks::Trim(AReferProduto) : AReferProduto));
            c.FieldByName("VL_BC_ICMS").SetAsDecimal(base);
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
            c.FieldByName("VL_ICMS").SetAsDecimal(icms);
            break;
        }
        case 'B': {
            const std::string item = ks::Trim(AReferProduto);
            if (LocalizarC197(AInd, ASeq, codigo, item.empty() ? std::nullopt : std::optional<Variant>(Variant(item)),
                              std::nullopt)) {
                c.Edit();
            } else {
                NovoC197(AInd, ASeq, codigo, AComplObs, Variant(item));
                if (!informativo)
                    c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
            }
            if (informativo) {
                SomarC197("VL_OUTROS", icms);
            } else {
                SomarC197("VL_BC_ICMS", base);
                SomarC197("VL_ICMS", icms);
            }
            break;
        }
        default: {
            const Variant item = AReferProduto.empty() ? Variant() : Variant(AReferProduto);
            if (LocalizarC197(AInd, ASeq, codigo, item, std::nullopt)) {
                c.Edit();
                c.FieldByName("CHAVELCTOFIS").SetAsInteger(ChaveDocumentoC197());
                c.FieldByName("IND_OPER").SetAsInteger(AInd);
                c.FieldByName("SEQ").SetAsInteger(ASeq);
                c.FieldByName("REG").SetAsString("C197");
                c.FieldByName("COD_AJ").SetAsString(codigo);
                c.FieldByName("DESCR_COMPL_AJ").SetValue(AComplObs);
                c.FieldByName("COD_ITEM").SetValue(item);
            } else {
                NovoC197(AInd, ASeq, codigo, AComplObs, item);
            }
            if (informativo) {
                SomarC197("VL_OUTROS", icms);
            } else {
                SomarC197("VL_BC_ICMS", base);
                c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
                SomarC197("VL_ICMS", icms);
            }
            break;
        }
        }
        if (r.somaOutros)
            SomarC197("VL_OUTROS", ds.FieldByName("VLOUTROS").AsDecimal());
        PostarC197(icms);
    });
}

// ---- C197: the states on the common query ----

#define KDOX_C197_ARGS                                                                                                 \
    int64_t AChave, int32_t AInd, int32_t ASeq, const Variant &ACodObs, const Variant &AComplObs,                      \
        const Variant &ACodProduto, const std::string &AReferProduto
#define KDOX_C197_PASSA AChave, AInd, ASeq, ACodObs, AComplObs, ACodProduto, AReferProduto

// Model, item trimmed, informative codes, other values summed, operation list: the rules of each state.
#define KDOX_C197_COMUM(UF, ...)                                                                                       \
    void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197##UF(KDOX_C197_ARGS) {                                                 \
        PopularCdsC197Comum({__VA_ARGS__}, KDOX_C197_PASSA);                                                           \
    }
KDOX_C197_COMUM(AL, 'A', false, false, false, "C197")
KDOX_C197_COMUM(PA, 'A', true, false, false, "C197")
KDOX_C197_COMUM(AP, 'B', true, false, false, nullptr)
KDOX_C197_COMUM(DF, 'B', true, false, false, nullptr)
KDOX_C197_COMUM(MT, 'B', true, false, false, nullptr)
KDOX_C197_COMUM(MS, 'B', true, false, false, "C197")
KDOX_C197_COMUM(SE, 'B', true, false, false, "C197")
KDOX_C197_COMUM(RN, 'B', true, true, false, "C197")
KDOX_C197_COMUM(ES, 'C', false, true, false, nullptr)
KDOX_C197_COMUM(MA, 'C', false, true, false, nullptr)
KDOX_C197_COMUM(RO, 'C', false, false, true, nullptr)
#undef KDOX_C197_COMUM

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197SP(KDOX_C197_ARGS) {
    // On an NFC-e only the CAT 66 codes open the observation's rows: the first row of its range decides.
    if (FModeloDctoFiscalLcto_ == "65") {
        std::vector<Variant> params = RetornaParansEmpresaEstabDataIniFim();
        const std::string sql = MontarSQLC197(AInd, {}, "", params);
        auto& fonte = FonteC197(sql, params);
        std::string primeiro;
        bool lido = false;
        PercorrerFonteC197(fonte, AInd, AChave, ACodObs, AComplObs, ACodProduto, [&](TnClientDataSet& ds) {
            if (!lido)
                primeiro = ds.FieldByName("CODIGOAJUSTE").AsString();
            lido = true;
        });
        if (primeiro != kCodAjusteCAT66Outros && primeiro != kCodAjusteCAT66ST)
            return;
    }
    PopularCdsC197Comum({'C', false, false, true, nullptr}, KDOX_C197_PASSA);
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197AutoCod(KDOX_C197_ARGS) {
    std::vector<Variant> params = RetornaParansEmpresaEstabDataIniFim();
    auto& fonte = FonteC197(MontarSQLC197AutoCod(AInd), params);
    auto& c = *cdsC197_;
    PercorrerFonteC197(fonte, AInd, AChave, ACodObs, AComplObs, ACodProduto, [&](TnClientDataSet& ds) {
        const std::string codigo = Codigo10(ds.FieldByName("CODIGOAJUSTE").AsString());
        const std::string item = ks::Trim(AReferProduto);
        if (LocalizarC197(AInd, ASeq, codigo, item.empty() ? std::nullopt : std::optional<Variant>(Variant(item)),
                          std::nullopt)) {
            c.Edit();
        } else {
            NovoC197(AInd, ASeq, codigo, AComplObs, Variant(item));
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(ds.FieldByName("ALIQICMS").AsDecimal());
        }
        const Decimal icms = ds.FieldByName("VLICMS").AsDecimal();
        SomarC197("VL_BC_ICMS", ds.FieldByName("VLBCICMS").AsDecimal());
        SomarC197("VL_ICMS", icms);
        const int64_t op = ds.FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0);
        if (op == 17695 || op == 17710)
            SomarC197("VL_OUTROS", ds.FieldByName("VLOUTROS").AsDecimal());
        PostarC197(icms);
    });
}

// ---- C197: GO, MG, PR, RJ ----

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC197GO(int32_t AInd) {
    const std::string l = Lado(AInd);
    const std::string uf = LiteralUF();
    auto parte = [&](const std::string& tabela, const std::string& base, const std::string& aliq,
                     const std::string& valor, const std::string& outros) {
        return "select C.CODIGOOPERACAOFIS, cast(" + base + " as numeric(15,2)) as VLBCICMS, cast(" + aliq +
               " as numeric(7,2)) as ALIQICMS, cast(" + valor + " as numeric(15,2)) as VLICMS, cast(" + outros +
               " as numeric(15,2)) as VLOUTROS, C.CHAVELCTOFIS" + l + ", C.CODIGOOBS, C.COMPLOBS, {concat('" + uf +
               "', J.CODIGOAJUSTE)} as CODIGOAJUSTE, C.CODIGOPRODUTO, C.SEQ from LCTOFIS" + l + tabela +
               " C join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS where C.CODIGOEMPRESA = "
               ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial and "
               ":pDataFinal and J.TIPOAJUSTE = 1 and C.DATALCTOFIS between J.DATAINICIAL and J.DATAFINAL and "
               "J.SIGLAESTADO like '%" +
               uf + "%'";
    };
    return parte("COMPL", "C.BASECALCULOCOMPL", "C.ALIQCOMPL", "C.VALORCOMPL", "0") + " union all " +
           parte("SUBTRIBUT", "C.BASECALCULOSUBTRIBUT", "0", "C.VALORSUBTRIBUT", "C.VALORDESPESA") +
           " order by 6, 10, 7, 8, 11";
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197GO(KDOX_C197_ARGS) {
    auto& fonte = FonteC197(MontarSQLC197GO(AInd), RetornaParansEmpresaEstabDataIniFim());
    auto& c = *cdsC197_;
    PercorrerFonteC197(fonte, AInd, AChave, ACodObs, AComplObs, ACodProduto, [&](TnClientDataSet& ds) {
        const std::string codigo = Codigo10(ds.FieldByName("CODIGOAJUSTE").AsString());
        const Variant item = AReferProduto.empty() ? Variant() : Variant(AReferProduto);
        const Decimal aliq = ds.FieldByName("ALIQICMS").AsDecimal();
        const Decimal icms = ds.FieldByName("VLICMS").AsDecimal();
        if (LocalizarC197(AInd, ASeq, codigo, item, Variant(aliq)))
            c.Edit();
        else
            NovoC197(AInd, ASeq, codigo, AComplObs, item);
        c.FieldByName("DESCR_COMPL_AJ").SetValue(AComplObs);
        if (EhCodAjusteOutros(codigo)) {
            SomarC197("VL_OUTROS", icms);
        } else {
            SomarC197("VL_BC_ICMS", ds.FieldByName("VLBCICMS").AsDecimal());
            SomarC197("VL_ICMS", icms);
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
        }
        PostarC197(icms);
    });
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarFiltroOperacaoC197MG() {
    return CondicaoLista("MG", "C197MG");
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC197MG(int32_t AInd) {
    const std::string l = Lado(AInd);
    const std::string uf = LiteralUF();
    const std::string k = "C.CHAVELCTOFIS" + l;
    auto parte = [&](const std::string& tabela, const std::string& colunas, const std::string& filtro,
                     const std::string& grupo) {
        return "select C.CODIGOOPERACAOFIS, " + colunas + ", " + k +
               " as CHAVELCTOFIS, C.CODIGOOBS, C.COMPLOBS, {concat('" + uf +
               "', J.CODIGOAJUSTE)} as CODIGOAJUSTE, C.CODIGOPRODUTO, P.REFERENPRODUTO from LCTOFIS" + l + tabela +
               " C join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS left join PRODUTO P on "
               "P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CODIGOPRODUTO = C.CODIGOPRODUTO where C.CODIGOEMPRESA = "
               ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial and "
               ":pDataFinal and J.TIPOAJUSTE = 1 and C.DATALCTOFIS between J.DATAINICIAL and J.DATAFINAL and "
               "J.SIGLAESTADO like '%" +
               uf + "%'" + filtro + " group by C.CODIGOOPERACAOFIS, " + grupo + k +
               ", C.CODIGOOBS, C.COMPLOBS, J.CODIGOAJUSTE, C.CODIGOPRODUTO, P.REFERENPRODUTO";
    };
    return parte("COMPL",
                 "cast(sum(C.BASECALCULOCOMPL) as numeric(16,2)) as VLBCICMS, cast(max(C.ALIQCOMPL) as "
                 "numeric(5,2)) as ALIQICMS, cast(sum(C.VALORCOMPL) as numeric(16,2)) as VLICMS, cast(0 as "
                 "numeric(16,2)) as VLOUTROS",
                 MontarFiltroOperacaoC197MG(), "C.ALIQCOMPL, ") +
           " union " +
           parte("SUBTRIBUT",
                 "cast(sum(C.BASECALCULOSUBTRIBUT) as numeric(16,2)) as VLBCICMS, cast(0 as numeric(5,2)) as "
                 "ALIQICMS, cast(sum(C.VALORSUBTRIBUT) as numeric(16,2)) as VLICMS, cast(sum(C.VALORDESPESA) as "
                 "numeric(16,2)) as VLOUTROS",
                 "", "") +
           " order by 6, 10, 7, 8, 9, 3";
}

bool TkDoxDPGerarSPEDFisV1bC::AtualizarDataC197MG() {
    if (!(FDataInicialC100_ > FDataInicialC197MG_))
        return false;
    FDataInicialC197MG_ = FDataInicialC100_;
    return true;
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197MG(KDOX_C197_ARGS) {
    // MG names the item by the product's own reference, never by its code.
    (void)AReferProduto;
    const std::vector<Variant> params = {GetCodigoEmpresa(), GetCodigoEstab(), FDataInicialC100_.DateOf(),
                                         FDataFinalC100_.DateOf()};
    if (!curDadosC197MG_) {
        FDataInicialC197MG_ = FDataInicialC100_;
        curDadosC197MG_ = ExecutarSQL(MontarSQLC197MG(AInd), params);
        ++leiturasC197Dia_;
    } else if (AtualizarDataC197MG()) {
        ks::RefreshSQL(*curDadosC197MG_, params);
        ++leiturasC197Dia_;
    }
    auto& c = *cdsC197_;
    PercorrerFonteC197(
        *curDadosC197MG_, AInd, AChave, ACodObs, AComplObs, ACodProduto,
        [&](TnClientDataSet& ds) {
            const std::string codigo = Codigo10(ds.FieldByName("CODIGOAJUSTE").AsString());
            const Decimal icms = ds.FieldByName("VLICMS").AsDecimal();
            NovoC197(AInd, ASeq, codigo, AComplObs, ds.FieldByName("REFERENPRODUTO").Value());
            if (EhCodAjusteOutros(codigo)) {
                c.FieldByName("VL_OUTROS").SetAsDecimal(icms);
            } else {
                c.FieldByName("VL_BC_ICMS").SetAsDecimal(ds.FieldByName("VLBCICMS").AsDecimal());
                c.FieldByName("ALIQ_ICMS").SetAsDecimal(ds.FieldByName("ALIQICMS").AsDecimal());
                c.FieldByName("VL_ICMS").SetAsDecimal(icms);
            }
            PostarC197(icms);
        },
        "CHAVELCTOFIS");
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC197PR() {
    auto parte = [&](const std::string& l, const char* grupo) {
        return "select C.CODIGOOPERACAOFIS, C.BASECALCULOCOMPL as VLBCICMS, C.ALIQCOMPL as ALIQICMS, C.VALORCOMPL as "
               "VLICMS, C.CHAVELCTOFIS" +
               l +
               " as CHAVELCTOFISSAI, C.CODIGOOBS, C.COMPLOBS, C.CODIGOPRODUTO, A.SIGLAESTADO, A.CODIGOAJUSTE, C.SEQ "
               "from LCTOFIS" +
               l +
               "COMPL C join OPERACAOFISAJUSTE A on A.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS and A.TIPOAJUSTE = 1 and "
               "C.DATALCTOFIS between A.DATAINICIAL and A.DATAFINAL and A.SIGLAESTADO like '%PR%' where "
               "C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between "
               ":pDataInicial and :pDataFinal" +
               CondicaoLista("PR", grupo);
    };
    return parte("SAI", "C197PRSAI") + " union " + parte("ENT", "C197PRENT") + " order by 5, 8, 6, 7, 11";
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197PR(KDOX_C197_ARGS) {
    auto& fonte = FonteC197(MontarSQLC197PR(), RetornaParansEmpresaEstabDataIniFim());
    auto& c = *cdsC197_;
    PercorrerFonteC197(
        fonte, AInd, AChave, ACodObs, AComplObs, ACodProduto,
        [&](TnClientDataSet& ds) {
            const std::string codigo = Codigo10(ks::Trim(ds.FieldByName("SIGLAESTADO").AsString()) +
                                                ks::Trim(ds.FieldByName("CODIGOAJUSTE").AsString()));
            const std::string item = ks::Trim(AReferProduto);
            const Decimal icms = ds.FieldByName("VLICMS").AsDecimal();
            if (LocalizarC197(AInd, ASeq, codigo, item.empty() ? std::nullopt : std::optional<Variant>(Variant(item)),
                              std::nullopt)) {
                c.Edit();
            } else {
                NovoC197(AInd, ASeq, codigo, AComplObs, Variant(item));
                c.FieldByName("ALIQ_ICMS").SetAsDecimal(ds.FieldByName("ALIQICMS").AsDecimal());
            }
            SomarC197("VL_BC_ICMS", ds.FieldByName("VLBCICMS").AsDecimal());
            SomarC197("VL_ICMS", icms);
            PostarC197(icms);
        },
        "CHAVELCTOFISSAI");
}

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC197RJ(int32_t AInd) {
    const std::string l = Lado(AInd);
    const std::string uf = LiteralUF();
    const std::string k = "C.CHAVELCTOFIS" + l;
    return "select " + k + ", C.CODIGOOPERACAOFIS, C.CODIGOOBS, C.COMPLOBS, {concat('" + uf +
           "', J.CODIGOAJUSTE)} as CODIGOAJUSTE, C.CODIGOPRODUTO, cast(max(C.ALIQCOMPL) as numeric(5,2)) as "
           "ALIQICMS, cast(sum(C.BASECALCULOCOMPL) as numeric(16,2)) as VLBCICMS, cast(sum(C.VALORCOMPL) as "
           "numeric(16,2)) as VLICMS, cast(sum(C.VALOROUTROS) as numeric(16,2)) as VLOUTROS from LCTOFIS" +
           l +
           "COMPL C join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS where C.CODIGOEMPRESA = "
           ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial and "
           ":pDataFinal and J.TIPOAJUSTE = 1 and C.DATALCTOFIS between J.DATAINICIAL and J.DATAFINAL and "
           "J.SIGLAESTADO like '%" +
           uf + "%' group by " + k +
           ", C.CODIGOOPERACAOFIS, C.CODIGOOBS, C.COMPLOBS, J.CODIGOAJUSTE, C.CODIGOPRODUTO order by " + k +
           ", C.CODIGOPRODUTO, C.CODIGOOBS, C.COMPLOBS, 5, C.CODIGOOPERACAOFIS";
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197RJ(KDOX_C197_ARGS) {
    auto& fonte = FonteC197(MontarSQLC197RJ(AInd), RetornaParansEmpresaEstabDataIniFim());
    auto& c = *cdsC197_;
    PercorrerFonteC197(fonte, AInd, AChave, ACodObs, AComplObs, ACodProduto, [&](TnClientDataSet& ds) {
        const Decimal icms = ds.FieldByName("VLICMS").AsDecimal();
        NovoC197(AInd, ASeq, Codigo10(ds.FieldByName("CODIGOAJUSTE").AsString()), AComplObs,
                 Variant(ks::Trim(AReferProduto)));
        c.FieldByName("VL_BC_ICMS").SetAsDecimal(ds.FieldByName("VLBCICMS").AsDecimal());
        c.FieldByName("ALIQ_ICMS").SetAsDecimal(ds.FieldByName("ALIQICMS").AsDecimal());
        c.FieldByName("VL_ICMS").SetAsDecimal(icms);
        c.FieldByName("VL_OUTROS").SetAsDecimal(ds.FieldByName("VLOUTROS").AsDecimal());
        PostarC197(icms);
    });
}

// ---- C197: RS ----

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC197RS(int32_t AInd, std::span<const int32_t> lista,
                                                     const std::string& condicao, std::vector<Variant>& params) {
    const std::string l = Lado(AInd);
    const std::string uf = LiteralUF();
    const std::string k = "C.CHAVELCTOFIS" + l;
    std::string filtro;
    if (!lista.empty())
        filtro = " and C.CODIGOOPERACAOFIS in(" + GetFiltroOperacao(lista, params) + ") ";
    filtro += condicao;
    const std::string codigo = "cast({concat('" + uf + "', J.CODIGOAJUSTE)} as varchar(22)) as CODIGOAJUSTE";
    const std::string onde = " C join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS where "
                             "C.CODIGOEMPRESA = :pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS "
                             "between :pDataInicial and :pDataFinal and J.TIPOAJUSTE in (1, 15) and C.DATALCTOFIS "
                             "between J.DATAINICIAL and J.DATAFINAL and J.SIGLAESTADO like '%" +
                             uf + "%'" + filtro;
    std::string sql =
        "select " + k +
        ", C.CODIGOOPERACAOFIS, cast(sum(C.BASECALCULOCOMPL) as numeric(18,2)) as VLBCICMS, cast(C.ALIQCOMPL as "
        "numeric(9,2)) as ALIQICMS, cast(sum(C.VALORCOMPL) as numeric(18,2)) as VLICMS, C.CODIGOOBS, C.COMPLOBS, " +
        codigo + ", C.CODIGOPRODUTO, J.TIPOAJUSTE, cast(sum(C.VALOROUTROS) as numeric(18,2)) as VLROUT from LCTOFIS" +
        l + "COMPL" + onde + " group by " + k +
        ", C.CODIGOOPERACAOFIS, C.ALIQCOMPL, C.CODIGOOBS, C.COMPLOBS, J.CODIGOAJUSTE, C.CODIGOPRODUTO, J.TIPOAJUSTE"
        " union select " +
        k +
        ", C.CODIGOOPERACAOFIS, cast(sum(C.BASECALCULOSUBTRIBUT) as numeric(18,2)) as VLBCICMS, cast(0 as "
        "numeric(9,2)) as ALIQICMS, cast(sum(C.VALORSUBTRIBUT) as numeric(18,2)) as VLICMS, C.CODIGOOBS, C.COMPLOBS, " +
        codigo + ", C.CODIGOPRODUTO, J.TIPOAJUSTE, cast(0 as numeric(18,2)) as VLROUT from LCTOFIS" + l + "SUBTRIBUT" +
        onde + " group by " + k +
        ", C.CODIGOOPERACAOFIS, C.CODIGOOBS, C.COMPLOBS, J.CODIGOAJUSTE, C.CODIGOPRODUTO, J.TIPOAJUSTE";
    // The annex 14 entries belong to incoming documents: an outgoing document's key names another entry there.
    if (AInd == 0)
        sql += " union select L.CHAVELCTOFISENT, cast(null as integer) as CODIGOOPERACAOFIS, cast(null as "
               "numeric(18,2)) as VLBCICMS, cast(null as numeric(9,2)) as ALIQICMS, cast(L.VALORDEBITOCREDITO as "
               "numeric(18,2)) as VLICMS, L.CODIGOOBS, L.COMPLOBS, cast({concat(O.SIGLAESTADO, O.CODIGOAJUSTE)} as "
               "varchar(22)) as CODIGOAJUSTE, cast(null as integer) as CODIGOPRODUTO, cast(null as smallint) as "
               "TIPOAJUSTE, cast(null as numeric(18,2)) as VLROUT from LCTOFISENTANEXORS L join ANEXORSOPERACAOFIS A "
               "on A.TIPOANEXO = L.TIPOANEXO and A.CODIGOANEXO = L.CODIGOANEXO join OPERACAOFISAJUSTE O on "
               "O.CODIGOOPERACAOFIS = A.CODIGOOPERACAOFIS where L.CODIGOEMPRESA = :pCodigoEmpresa and L.CODIGOESTAB = "
               ":pCodigoEstab and L.DATALCTOFIS between :pDataInicial and :pDataFinal and L.CODIGOANEXO = 1 and "
               "L.TIPOANEXO = 14";
    return sql + " order by 1, 9, 6, 7, 10, 8, 4, 2";
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197RS(KDOX_C197_ARGS) {
    std::vector<Variant> params = RetornaParansEmpresaEstabDataIniFim();
    const std::string sql = MontarSQLC197RS(AInd, {}, "", params);
    auto& fonte = FonteC197(sql, params);
    auto& c = *cdsC197_;
    PercorrerFonteC197(fonte, AInd, AChave, ACodObs, AComplObs, ACodProduto, [&](TnClientDataSet& ds) {
        const std::string codigo = Codigo10(ds.FieldByName("CODIGOAJUSTE").AsString());
        const Decimal aliq = ds.FieldByName("ALIQICMS").AsDecimal();
        const std::string item = ks::Trim(AReferProduto);
        const int64_t op = ds.FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0);
        const Decimal outros = ds.FieldByName("VLROUT").AsDecimal();
        const bool opOutros = op == 746185 || op == 746190;
        if (LocalizarC197(AInd, ASeq, codigo, TextoOuNulo(item), Variant(aliq))) {
            c.Edit();
            if (opOutros || (op == 18619 && !ControleRS().GetApuraREF()))
                SomarC197("VL_OUTROS", outros);
        } else {
            NovoC197(AInd, ASeq, codigo, AComplObs, Variant(item));
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(aliq);
            auto& rs = ControleRS();
            if (opOutros)
                c.FieldByName("VL_OUTROS").SetAsDecimal(outros);
            else if (op == 18619 && rs.GetApuraREF())
                c.FieldByName("VL_OUTROS").SetAsDecimal(Decimal::FromInt(rs.GetAutorizacaoCreditoREF()));
            else if (op == 18619)
                c.FieldByName("VL_OUTROS").SetAsDecimal(outros);
        }
        const Decimal icms = ds.FieldByName("VLICMS").AsDecimal();
        SomarC197("VL_BC_ICMS", ds.FieldByName("VLBCICMS").AsDecimal());
        SomarC197("VL_ICMS", icms);
        PostarC197(icms);
    });
}

ks::ControleICMSRS& TkDoxDPGerarSPEDFisV1bC::ControleRS() {
    if (!controleRS_)
        controleRS_ = std::make_unique<ks::ControleICMSRS>(GetSession().Conexao());
    controleRS_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleRS_->SetCodigoEstab(GetCodigoEstab());
    controleRS_->SetDataOpcao(GetDataInicial());
    return *controleRS_;
}

// ---- C197: SC ----

std::string TkDoxDPGerarSPEDFisV1bC::MontarSQLC197SC(int32_t AInd) {
    const std::string l = Lado(AInd);
    const std::string k = "C.CHAVELCTOFIS" + l;
    const std::string juncao =
        " C join OPERACAOFISAJUSTE J on J.CODIGOOPERACAOFIS = C.CODIGOOPERACAOFIS where C.CODIGOEMPRESA = "
        ":pCodigoEmpresa and C.CODIGOESTAB = :pCodigoEstab and C.DATALCTOFIS between :pDataInicial and :pDataFinal "
        "and J.TIPOAJUSTE = 1 and C.DATALCTOFIS between J.DATAINICIAL and J.DATAFINAL and J.SIGLAESTADO like '%SC%'";
    const std::string contabil = "(select max(D.VALORCONTABIL) from LCTOFIS" + l +
                                 " D where D.CODIGOEMPRESA = C.CODIGOEMPRESA and D.CODIGOESTAB = C.CODIGOESTAB and "
                                 "D.CHAVELCTOFIS" +
                                 l + " = " + k + ")";
    return "select " + k +
           ", C.CODIGOPRODUTO, C.CODIGOOBS, C.COMPLOBS, C.CODIGOOPERACAOFIS, cast(sum(C.BASECALCULOCOMPL) as "
           "numeric(14,2)) as VLBCICMS, cast(max(C.ALIQCOMPL) as numeric(5,2)) as ALIQICMS, cast(sum(C.VALORCOMPL) "
           "as numeric(14,2)) as VLICMS, 'C' as ORIGEM, cast(sum(C.VALOROUTROS) as numeric(14,2)) as VLOUTROS, "
           "cast(C.DESCRICAOCOMPL as varchar(300)) as DESCRICAOCOMPL, {concat('SC', J.CODIGOAJUSTE)} as "
           "CODIGOAJUSTE, (select max(P.CODIGOCFOP) from LCTOFIS" +
           l + "PRODUTO P where P.CODIGOEMPRESA = C.CODIGOEMPRESA and P.CHAVELCTOFIS" + l + " = " + k +
           " and P.CODIGOPRODUTO = coalesce(C.CODIGOPRODUTO, 0)) as CODIGOCFOP, " + contabil +
           " as VALORCONTABIL from LCTOFIS" + l + "COMPL" + juncao + " group by C.CODIGOOPERACAOFIS, " + k +
           ", C.CODIGOOBS, C.COMPLOBS, C.DESCRICAOCOMPL, J.CODIGOAJUSTE, C.CODIGOPRODUTO, C.CODIGOEMPRESA, "
           "C.CODIGOESTAB union select " +
           k +
           ", C.CODIGOPRODUTO, C.CODIGOOBS, C.COMPLOBS, C.CODIGOOPERACAOFIS, cast(C.BASECALCULOSUBTRIBUT as "
           "numeric(14,2)) as VLBCICMS, cast(0 as numeric(5,2)) as ALIQICMS, cast(C.VALORSUBTRIBUT as numeric(14,2)) "
           "as VLICMS, 'S' as ORIGEM, cast(C.VALORDESPESA as numeric(14,2)) as VLOUTROS, cast(null as varchar(300)) as "
           "DESCRICAOCOMPL, {concat('SC', J.CODIGOAJUSTE)} as CODIGOAJUSTE, C.CODIGOCFOP, " +
           contabil + " as VALORCONTABIL from LCTOFIS" + l + "SUBTRIBUT" + juncao +
           " order by 1, 2, 3, 4, 9, 5, 12, 6, 8";
}

bool TkDoxDPGerarSPEDFisV1bC::AtualizarDataC197SC() {
    if (!(FDataInicialC100_ > FDataInicialC197SC_))
        return false;
    FDataInicialC197SC_ = FDataInicialC100_;
    return true;
}

void TkDoxDPGerarSPEDFisV1bC::PopularCdsC197SC(KDOX_C197_ARGS) {
    const std::vector<Variant> params = {GetCodigoEmpresa(), GetCodigoEstab(), FDataInicialC100_.DateOf(),
                                         FDataFinalC100_.DateOf()};
    if (!curDadosC197SC_) {
        FDataInicialC197SC_ = FDataInicialC100_;
        curDadosC197SC_ = ExecutarSQL(MontarSQLC197SC(AInd), params);
        ++leiturasC197Dia_;
    } else if (AtualizarDataC197SC()) {
        DestruirSQL(curDadosC197SC_);
        curDadosC197SC_ = ExecutarSQL(MontarSQLC197SC(AInd), params);
        ++leiturasC197Dia_;
    }
    auto& fonte = *curDadosC197SC_;
    const std::string chave = "CHAVELCTOFIS" + Lado(AInd);
    const std::string indice = chave + ";CODIGOPRODUTO;CODIGOOBS;COMPLOBS";
    if (!ks::SameText(fonte.IndexFieldNames(), indice))
        fonte.SetIndexFieldNames(indice);
    ks::TRangeTemporario faixa(fonte, {Variant(AChave), ACodProduto, ChaveTexto(ACodObs), ChaveTexto(AComplObs)});
    fonte.First();
    if (fonte.Eof())
        return;

    if (!controleSC_)
        controleSC_ = std::make_unique<ks::ControleICMSSC>(GetSession().Conexao());
    controleSC_->SetCodigoEmpresa(GetCodigoEmpresa());
    controleSC_->SetCodigoEstab(GetCodigoEstab());
    controleSC_->SetDataOpcao(GetDataInicial());
    // Without SC options neither tax code is known: the table's codes stand.
    const int impostoICMS = controleSC_->GetCodigoImpostoICMS();
    const bool difalComoICMS = impostoICMS != 0 && impostoICMS == controleSC_->GetCodigoImpostoDIFA();
    const auto& fixos = CodigosFixosSC();

    auto& c = *cdsC197_;
    for (; !fonte.Eof(); fonte.Next()) {
        const int64_t op = fonte.FieldByName("CODIGOOPERACAOFIS").Value().AsIntegerDef(0);
        std::string codigo = fonte.FieldByName("CODIGOAJUSTE").AsString();
        if (difalComoICMS)
            for (const auto& [operacao, fixo] : fixos)
                if (operacao == op)
                    codigo = LiteralUF() + fixo;
        codigo = Codigo10(codigo);
        const std::string item = ks::Trim(AReferProduto);
        if (LocalizarC197(AInd, ASeq, codigo, item.empty() ? std::nullopt : std::optional<Variant>(Variant(item)),
                          std::nullopt)) {
            c.Edit();
        } else {
            const std::string descricao = fonte.FieldByName("DESCRICAOCOMPL").AsString();
            NovoC197(AInd, ASeq, codigo, descricao.empty() ? AComplObs : Variant(descricao), Variant(item));
            c.FieldByName("ALIQ_ICMS").SetAsDecimal(fonte.FieldByName("ALIQICMS").AsDecimal());
            c.FieldByName("CFOP").SetAsString(
                LimpaTexto(fonte.FieldByName("CODIGOCFOP").AsString(), 0, "", "").substr(0, 4));
        }
        const Decimal base = fonte.FieldByName("VLBCICMS").AsDecimal();
        const Decimal aliq = fonte.FieldByName("ALIQICMS").AsDecimal();
        const Decimal icms = fonte.FieldByName("VLICMS").AsDecimal();
        SomarC197("VL_BC_ICMS", base);
        SomarC197("VL_ICMS", icms);
        if ((op == 15010 || op == 15011) &&
            c.FieldByName("VL_BC_ICMS").AsDecimal() + base + aliq == Decimal::FromInt(0)) {
            if (fonte.FieldByName("ORIGEM").AsString() == "C")
                c.FieldByName("VL_OUTROS").SetAsDecimal(fonte.FieldByName("VALORCONTABIL").AsDecimal());
            else
                SomarC197("VL_OUTROS", fonte.FieldByName("VLOUTROS").AsDecimal());
        }
        PostarC197(icms);
    }
}

const std::vector<std::pair<int64_t, std::string>>& TkDoxDPGerarSPEDFisV1bC::CodigosFixosSC() {
    if (!codigosFixosSC_)
        codigosFixosSC_ = CodigosAjusteFixosSC(GetSession().Conexao());
    return *codigosFixosSC_;
}

#undef KDOX_C197_ARGS
#undef KDOX_C197_PASSA

} // namespace kdox
