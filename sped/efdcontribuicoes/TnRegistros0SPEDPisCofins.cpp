#include "sped/efdcontribuicoes/TnRegistros0SPEDPisCofins.h"

#include <algorithm>

#include "shell/controls/ConfigEFDUnificado.h"
#include "shell/controls/OpcoesPisCofins.h"
#include "shell/core/Errors.h"
#include "shell/core/Text.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/registros/TListaEstab.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"
#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

namespace kdox {

namespace {

std::string Inteiro(const ks::Variant& v) {
    return v.IsNull() ? std::string() : std::to_string(v.AsInteger());
}

} // namespace

// ---- 0035 ----

void TnRegistro0035::CriarRecord() {
    CriarRecordPadrao({{"COD_SCP", 14}, {"DESC_SCP", 100}, {"INF_COMP", 20}});
}

void TnRegistro0035::Inicializar(const ks::TConfigBloco0& cfg, ks::TnControleBloco0& controle) {
    TnRegistro0::Inicializar(cfg, controle);
    scps_.clear();
    atual_ = 0;
    auto cur = controle.GetSession().Conexao().Abrir(
        "select E.INSCRICAOSCP, E.NOMEESTAB, E.NOMEFANTASIA, E.CODIGOESTAB from ESTAB E where E.CODIGOEMPRESA = "
        ":pEmp and E.SOCIEDADECONTAPARTICIPACAO = '1' order by E.CODIGOESTAB",
        {ks::Variant(cfg.CodigoEmpresa)});
    while (cur->Proximo())
        if (!cfg.EstabSCP || ks::SelecaoContem(cfg.CodigoEstabMult, cur->Valor(3).AsInteger()))
            scps_.push_back({cur->Valor(0), cur->Valor(1), cur->Valor(2)});
    GeneratorFile().Executar();
}

void TnRegistro0035::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    if (atual_ >= scps_.size()) {
        skip = true;
        return;
    }
    const auto& v = scps_[atual_];
    r.Set("REG", "0035");
    r.Set("COD_SCP", Texto(v[0]));
    r.Set("DESC_SCP", Texto(v[1]));
    r.Set("INF_COMP", Texto(v[2]));
    IncRegistros9("0035");
}

void TnRegistro0035::ProximoRegistro(ks::TRecord&, bool& mais) {
    ++atual_;
    mais = atual_ < scps_.size();
}

// ---- 0100 ----

void TnRegistro0100::CriarRecord() {
    CriarRecordPadrao({{"NOME", 100},
                       {"CPF", 11},
                       {"CRC", 15},
                       {"CNPJ", 14},
                       {"CEP", 8},
                       {"END", 60},
                       {"NUM", 255},
                       {"COMPL", 60},
                       {"BAIRRO", 60},
                       {"FONE", 10},
                       {"FAX", 10},
                       {"EMAIL", 255},
                       {"COD_MUN", 7}});
}

void TnRegistro0100::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    auto& conn = Controle().GetSession().Conexao();
    const int64_t estab = ks::StrToIntDef(ks::Trim(Cfg().CodigoEstabMult), 1);
    auto cur = conn.Abrir(
        "select C.CODIGOCONT, C.NOMECONT, C.INSCRFEDERAL, C.NUMEROREG, C.CEPENDERCONT, C.ENDERECOCONT, "
        "C.NUMENDERCONT, C.COMPLENDERCONT, C.BAIRROENDERCONT, C.DDDFONE, C.NUMEROFONE, C.DDDFAX, C.NUMEROFAX, "
        "C.EMAIL, M.CODIGORAIS from CFGESTABFIS CRF "
        "join CONTADOR C on CRF.CONTADORRESPFISCAL = C.CODIGOCONT "
        "left join MUNICIPIO M on M.SIGLAESTADO = C.SIGLAESTADO and M.CODIGOMUNIC = C.CODIGOMUNIC "
        "where CRF.CODIGOEMPRESA = :pEmp and CRF.CODIGOESTAB = :pEstab",
        {ks::Variant(Cfg().CodigoEmpresa), ks::Variant(estab)});
    if (!cur->Proximo()) {
        skip = true;
        return;
    }
    // The legal-person accountant of the run, when another than the responsible one, gives the CNPJ.
    std::string cnpj;
    int64_t chave = 0;
    if (ks::TryStrToInt(FValor, chave) && chave != cur->Valor(0).AsInteger()) {
        auto pj = conn.Abrir("select INSCRFEDERAL from CONTADOR where CODIGOCONT = :pCont", {ks::Variant(chave)});
        if (pj->Proximo())
            cnpj = SoDigitos(Texto(pj->Valor(0)));
    }
    r.Set("REG", "0100");
    r.Set("NOME", Texto(cur->Valor(1)));
    r.Set("CPF", SoDigitos(Texto(cur->Valor(2))));
    r.Set("CRC", Texto(cur->Valor(3)));
    r.Set("CNPJ", cnpj);
    r.Set("CEP", SoDigitos(Texto(cur->Valor(4))));
    r.Set("END", Texto(cur->Valor(5)));
    r.Set("NUM", Texto(cur->Valor(6)));
    r.Set("COMPL", Texto(cur->Valor(7)));
    r.Set("BAIRRO", Texto(cur->Valor(8)));
    r.Set("FONE", Texto(cur->Valor(9)) + Texto(cur->Valor(10)));
    r.Set("FAX", Texto(cur->Valor(11)) + Texto(cur->Valor(12)));
    r.Set("EMAIL", Texto(cur->Valor(13)));
    r.Set("COD_MUN", Inteiro(cur->Valor(14)));
    MarcarEContar("0100");
}

// ---- 0110 / 0111 ----

void TnRegistro0110::CriarRecord() {
    CriarRecordPadrao({{"COD_INC_TRIB", 1}, {"IND_APRO_CRED", 1}, {"COD_TIPO_CONT", 1}, {"IND_REG_CUM", 1}});
}

void TnRegistro0110::CriarRecordFilhos() {
    auto r = ks::TRecord::Padrao("0111");
    for (const char* c :
         {"REC_BRU_NCUM_TRIB_MI", "REC_BRU_NCUM_NT_MI", "REC_BRU_NCUM_EXP", "REC_BRU_CUM", "REC_BRU_TOTAL"})
        r->CreateFieldToCurrency(c, 14, 2);
    r->CreateFieldToString("Fim", 0);
    r->OnNeedData = [this](ks::TRecord& rec, bool& skip) { SetarDados0111(rec, skip); };
    FRecord->AddChild(std::move(r));
}

std::vector<std::pair<int64_t, ks::Currency>> TnRegistro0110::LerTotais(bool lucroReal) {
    const auto& c = Cfg();
    // The table names come from this fixed choice; the silent-partnership run reads its establishment's totals.
    std::string sql = std::string("select CODIGOOPERACAOFIS, VALORTOTAL from ") +
                      (lucroReal ? "TOTALLUCROREAL" : "TOTALLUCROPRESUMIDO") + (c.EstabSCP ? "ESTAB" : "") +
                      " where CODIGOEMPRESA = :pEmp and DATATOTAL between :pIni and :pFim";
    std::vector<ks::Variant> params = {ks::Variant(c.CodigoEmpresa), ks::Variant(c.DataInicial),
                                       ks::Variant(c.DataFinal)};
    if (c.EstabSCP) {
        sql += " and CODIGOESTAB = :pEstab";
        params.emplace_back(ks::StrToIntDef(ks::Trim(c.CodigoEstabMult), -1));
    }
    auto cur = Controle().GetSession().Conexao().Abrir(sql, params);
    std::vector<std::pair<int64_t, ks::Currency>> r;
    while (cur->Proximo())
        r.emplace_back(cur->Valor(0).AsInteger(), cur->Valor(1).IsNull() ? ks::Currency() : cur->Valor(1).AsCurrency());
    return r;
}

bool TnRegistro0110::TemOperacao(bool lucroReal, std::initializer_list<std::pair<int, int>> faixas) {
    for (const auto& [op, valor] : LerTotais(lucroReal))
        for (const auto& [de, ate] : faixas)
            if (op >= de && op <= ate)
                return true;
    return false;
}

ks::Currency TnRegistro0110::SomaPresumido() {
    const auto& c = Cfg();
    if (ks::GerarBlocosLucroPresumidoAteJunho2012(c.CodigoEmpresa, c.DataFinal) || c.EscritLucroPresumido == 0)
        return {};
    ks::Currency soma;
    for (const auto& [op, valor] : LerTotais(false))
        if ((op >= 70 && op <= 72) || (op >= 74 && op <= 81))
            soma = soma + valor;
    return soma;
}

void TnRegistro0110::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    auto& conn = Controle().GetSession().Conexao();
    const auto& c = Cfg();
    ks::ControleLucro real(ks::ControleLucro::Regime::Real), presumido(ks::ControleLucro::Regime::Presumido);
    real.Carregar(conn, c.CodigoEmpresa, c.DataFinal);
    presumido.Carregar(conn, c.CodigoEmpresa, c.DataFinal);
    ks::ControleOpcaoEFD opcao;
    opcao.Carregar(conn, c.CodigoEmpresa, c.DataInicial);
    lucroReal_ = real.Apura();
    lucroPresumido_ = presumido.Apura();
    optante_ = opcao.GetEhOptanteEFD();
    std::string tipoCont;
    if (lucroReal_)
        tipoCont = TemOperacao(true, {{2156, 2159}, {2456, 2459}}) ? "2" : "1";
    else if (lucroPresumido_)
        tipoCont = TemOperacao(false, {{89, 92}, {149, 152}}) ? "2" : "1";
    else if (optante_)
        tipoCont = c.IndicadorTipoContribAp == 2 ? "2" : "1";
    else {
        skip = true;
        return;
    }
    r.Limpar();
    r.Set("REG", "0110");
    r.Set("COD_INC_TRIB", std::to_string(c.CodigoIndicadorTribut));
    r.Set("IND_APRO_CRED", c.CodigoIndicadorTribut == 2 ? "" : (c.IndicadorAproprCredComun == 2 ? "2" : "1"));
    r.Set("COD_TIPO_CONT", tipoCont);
    if (VersaoDoPeriodo(c.DataInicial) == TnVersao::v002)
        r.RemoverCampo("IND_REG_CUM");
    else {
        ks::ConfigEFDUnificado cfg;
        cfg.Carregar(conn, c.CodigoEmpresa, c.DataFinal);
        const bool indicado =
            c.EscritLucroPresumido != 0 && cfg.GetIndAtivPrepond() != 3 && !lucroReal_ && c.CodigoIndicadorTribut == 2;
        r.Set("IND_REG_CUM", indicado ? std::to_string(c.EscritLucroPresumido) : "");
    }
    MarcarEContar("0110");
}

void TnRegistro0110::SetarDados0111(ks::TRecord& r, bool& skip) {
    const auto& c = Cfg();
    if (c.CodigoIndicadorTribut == 2 || c.IndicadorAproprCredComun == 1) {
        skip = true;
        return;
    }
    ks::Currency tribMI, ntMI, exp, cum, total;
    if (optante_ || lucroReal_) {
        ks::ControleOpcaoEFD opcao;
        opcao.Carregar(Controle().GetSession().Conexao(), c.CodigoEmpresa, c.DataInicial);
        // Only the apportionment entered by hand is known here; computed proportions are zero.
        if (opcao.GetRateioManual()) {
            auto cur = Controle().GetSession().Conexao().Abrir(
                "select NAOCUMULATIVO, CUMULATIVO, NAOTRIBUTADOS, EXPORTACAO from EFDCONTROLECREDITO where "
                "CODIGOEMPRESA = :pEmp and DATALCTOFIS between :pIni and :pFim order by DATALCTOFIS",
                {ks::Variant(c.CodigoEmpresa), ks::Variant(c.DataInicial), ks::Variant(c.DataFinal)});
            if (cur->Proximo()) {
                auto v = [&](int i) { return cur->Valor(i).IsNull() ? ks::Currency() : cur->Valor(i).AsCurrency(); };
                tribMI = v(0);
                cum = v(1);
                ntMI = v(2);
                exp = v(3);
            }
        }
        total = tribMI + ntMI + exp + cum;
    } else if (lucroPresumido_) {
        cum = total = SomaPresumido();
    } else {
        skip = true;
        return;
    }
    r.Limpar();
    r.Set("REG", "0111");
    r.SetValor(r.Indice("REC_BRU_NCUM_TRIB_MI"), tribMI);
    r.SetValor(r.Indice("REC_BRU_NCUM_NT_MI"), ntMI);
    r.SetValor(r.Indice("REC_BRU_NCUM_EXP"), exp);
    r.SetValor(r.Indice("REC_BRU_CUM"), cum);
    r.SetValor(r.Indice("REC_BRU_TOTAL"), total);
    IncRegistros9("0111");
}

// ---- 0120 ----

void TnRegistro0120::CriarRecord() {
    CriarRecordPadrao({{"MES_DISPENSA", 6}, {"INF_COMP", 90}});
}

void TnRegistro0120::Inicializar(const ks::TConfigBloco0& cfg, ks::TnControleBloco0& controle) {
    TnRegistro0::Inicializar(cfg, controle);
    meses_.clear();
    atual_ = 0;
    if (!cfg.GerarBloco0120 || !cfg.ClientDataSetXML)
        return;
    auto& grade = *cfg.ClientDataSetXML;
    int ano = 0, mes = 0, dia = 0;
    cfg.DataInicial.DecodeDate(ano, mes, dia);
    if (mes != 12) {
        if (grade.IsEmpty())
            grade.Append();
        else
            grade.Edit();
        grade.FieldByName("CODIGOEMPRESA").SetValue(ks::Variant(cfg.CodigoEmpresa));
        grade.FieldByName("MES_DISPENSA").SetAsDateTime(cfg.DataInicial);
        grade.FieldByName("INF_COMP").SetAsString(cfg.InformacaoComplementar);
        grade.Post();
    }
    for (grade.First(); !grade.Eof(); grade.Next()) {
        const auto& mesDispensa = grade.FieldByName("MES_DISPENSA");
        if (grade.FieldByName("CODIGOEMPRESA").AsString() != std::to_string(cfg.CodigoEmpresa) || mesDispensa.IsNull())
            continue;
        const ks::TDateTime m = mesDispensa.AsDateTime();
        int a = 0, mm = 0, d = 0;
        m.DecodeDate(a, mm, d);
        if (a == ano)
            meses_.emplace_back(m, grade.FieldByName("INF_COMP").AsString());
    }
    std::stable_sort(meses_.begin(), meses_.end(),
                     [](const auto& x, const auto& y) { return x.first.DateOf() < y.first.DateOf(); });
}

void TnRegistro0120::AddRegistro(const ks::Variant& valor) {
    if (valor.IsNull())
        return;
    FValor = valor.AsString();
    atual_ = 0;
    GeneratorFile().Executar();
}

void TnRegistro0120::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    if (atual_ >= meses_.size()) {
        skip = true;
        return;
    }
    const auto& [mes, info] = meses_[atual_];
    r.Set("REG", "0120");
    r.Set("MES_DISPENSA", DataSPED(mes).substr(2));
    r.Set("INF_COMP", info);
    IncRegistros9("0120");
}

void TnRegistro0120::ProximoRegistro(ks::TRecord&, bool& mais) {
    ++atual_;
    mais = atual_ < meses_.size();
}

// ---- 0140 ----

void TnRegistro0140::CriarRecord() {
    CriarRecordPadrao({{"COD_EST", 60},
                       {"NOME", 100},
                       {"CNPJ", 14},
                       {"UF", 2},
                       {"IE", 14},
                       {"COD_MUN", 7},
                       {"IM", 255},
                       {"SUFRAMA", 9}});
}

void TnRegistro0140::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    auto cur = Controle().GetSession().Conexao().Abrir(
        "select E.NOMEESTAB, E.INSCRFEDERAL, E.SIGLAESTADO, E.INSCRESTAD, M.CODIGORAIS, E.INSCRMUNIC, E.SUFRAMA "
        "from ESTAB E join MUNICIPIO M on E.SIGLAESTADO = M.SIGLAESTADO and E.CODIGOMUNIC = M.CODIGOMUNIC "
        "where E.CODIGOEMPRESA = :pEmp and E.CODIGOESTAB = :pEstab",
        {ks::Variant(Cfg().CodigoEmpresa), ks::Variant(ks::StrToIntDef(FValor, -1))});
    if (!cur->Proximo()) {
        skip = true;
        return;
    }
    const std::string ie = SoDigitos(Texto(cur->Valor(3)));
    r.Set("REG", "0140");
    r.Set("COD_EST", FValor);
    r.Set("NOME", Texto(cur->Valor(0)));
    r.Set("CNPJ", SoDigitos(Texto(cur->Valor(1))));
    r.Set("UF", Texto(cur->Valor(2)));
    r.Set("IE", ie == "000000000" ? std::string() : ie);
    r.Set("COD_MUN", Inteiro(cur->Valor(4)));
    r.Set("IM", Texto(cur->Valor(5)));
    r.Set("SUFRAMA", Texto(cur->Valor(6)));
    MarcarEContar("0140");
}

// ---- 0145 ----

void TnRegistro0145::CriarRecord() {
    CriarRecordPadrao({{"COD_INC_TRIB", 1, 0},
                       {"VL_REC_TOT", 14, 2},
                       {"VL_REC_ATIV", 14, 2},
                       {"VL_REC_DEMAIS_ATIV", 14, 2},
                       {"INFO_COMPL", 100}});
}

void TnRegistro0145::AddRegistro(const ks::Variant& valor) {
    if (valor.IsNull())
        return;
    chave_ = valor;
    FValor = valor.AsString();
    GeneratorFile().Executar();
}

ks::Currency TnRegistro0145::TotalPatronal(const char* coluna, int64_t operacao) {
    const auto& c = Cfg();
    auto cur = Controle().GetSession().Conexao().Abrir(
        std::string("select coalesce(") + coluna +
            ", 0) from TOTALCONTPATRONAL where CODIGOEMPRESA = :pEmp and CODIGOOPERACAOFIS = :pOp and DATATOTAL "
            "between :pIni and :pFim order by DATATOTAL",
        {ks::Variant(c.CodigoEmpresa), ks::Variant(operacao), ks::Variant(c.DataInicial), ks::Variant(c.DataFinal)});
    return cur->Proximo() && !cur->Valor(0).IsNull() ? cur->Valor(0).AsCurrency() : ks::Currency();
}

void TnRegistro0145::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    auto& conn = Controle().GetSession().Conexao();
    const auto& c = Cfg();
    skip = true;
    if (c.GeraContribPrev != 1)
        return;
    ks::ControlePatronal patronal;
    patronal.Carregar(conn, c.CodigoEmpresa, c.DataFinal);
    if (patronal.GetDataOpcao().Value() == 0)
        return;
    // The operation codes of the activities under the contribution, bound one by one (they come first in the
    // statement, and parameters bind in order of first appearance); an empty list matches none.
    std::vector<ks::Variant> params;
    auto lista = [&](std::vector<int64_t> codigos) {
        if (codigos.empty())
            return std::string("(null)");
        std::string r;
        for (int64_t cod : codigos) {
            r += (r.empty() ? "(:pOp" : ", :pOp") + std::to_string(params.size());
            params.emplace_back(cod);
        }
        return r + ")";
    };
    const std::string produto = lista(ks::ControlePatronal::Lista(conn, ks::ControlePatronal::kOperProduto));
    auto natureza = ks::ControlePatronal::Lista(conn, ks::ControlePatronal::kNaturezaPrestServico);
    const auto comercio = ks::ControlePatronal::Lista(conn, ks::ControlePatronal::kNaturezaComercio);
    natureza.insert(natureza.end(), comercio.begin(), comercio.end());
    const std::string naturezas = lista(std::move(natureza));
    for (const ks::Variant& v : {ks::Variant(c.DataInicial), ks::Variant(c.DataFinal), ks::Variant(c.CodigoEmpresa),
                                 ks::Variant(c.CodigoEstab)})
        params.push_back(v);
    // Several months of declared revenue in one period give several rows: the lowest revenue comes first on both
    // drivers, a missing one before any.
    auto cur = conn.Abrir(
        "select I.RECEITATOTAL, sum(case when T.CODIGOOPERACAOFIS in " + produto + " or T.CODIGOOPERACAOFIS in " +
            naturezas +
            " then T.VALORTOTAL3 + coalesce(T.VALORTOTAL4, 0) else 0 end) as VALORTI from TOTALCONTPATRONALDET T "
            "left join INSSRECEITA I on I.CODIGOEMPRESA = T.CODIGOEMPRESA and I.CODIGOESTAB = T.CODIGOESTAB and "
            "I.COMPET between :pIni and :pFim "
            "where T.CODIGOEMPRESA = :pEmp and T.CODIGOESTAB = :pEstab and T.DATATOTAL between :pIni and :pFim "
            "group by I.RECEITATOTAL order by coalesce(I.RECEITATOTAL, -1)",
        params);
    if (!cur->Proximo())
        return;
    const ks::Variant receitaTotal = cur->Valor(0);
    const ks::Currency valorTI = cur->Valor(1).IsNull() ? ks::Currency() : cur->Valor(1).AsCurrency();
    if (valorTI.Raw() <= 0)
        return;
    skip = false;
    ks::Currency k;
    try {
        k = chave_.AsCurrency();
    } catch (const ks::EConvertError&) {
        k = ks::Currency();
    }
    const ks::TDateTime agosto2012 = ks::TDateTime::EncodeDate(2012, 8, 1);
    r.Limpar();
    r.Set("REG", "0145");
    ks::Currency demais;
    if (c.DataInicial.DateOf() <= agosto2012.DateOf()) {
        const ks::Currency receita = receitaTotal.IsNull() ? ks::Currency() : receitaTotal.AsCurrency();
        const ks::Currency total = receita.Raw() != 0 && c.DataInicial.DateOf() < agosto2012.DateOf() ? receita : k;
        r.SetValor(r.Indice("VL_REC_TOT"), total);
        r.SetValor(r.Indice("VL_REC_ATIV"), k);
        if ((total - k).Raw() > 0) {
            demais = total - k;
            r.SetValor(r.Indice("VL_REC_DEMAIS_ATIV"), demais);
        }
    } else {
        const ks::Currency a = TotalPatronal("VALORTOTAL3", 13050);
        const ks::Currency b = TotalPatronal("VALORTOTAL4", 13050);
        const ks::Currency p = TotalPatronal("VALORTOTAL1", 13051);
        const ks::Currency total = a + b;
        r.SetValor(r.Indice("VL_REC_TOT"), total);
        if (p < ks::Currency::FromDouble(5)) {
            r.SetValor(r.Indice("VL_REC_ATIV"), total);
            r.SetValor(r.Indice("VL_REC_DEMAIS_ATIV"), ks::Currency());
        } else {
            demais = b;
            r.SetValor(r.Indice("VL_REC_ATIV"), a);
            r.SetValor(r.Indice("VL_REC_DEMAIS_ATIV"), b);
        }
    }
    r.SetNumero(r.Indice("COD_INC_TRIB"), demais.Raw() > 0 ? 2 : 1);
    IncRegistros9("0145");
}

// ---- 0150 ----

void TnRegistro0150::CriarRecord() {
    CriarRecordPadrao({{"COD_PART", 60},
                       {"NOME", 100},
                       {"COD_PAIS", 5},
                       {"CNPJ", 14},
                       {"CPF", 11},
                       {"IE", 14},
                       {"COD_MUN", 7},
                       {"SUFRAMA", 9},
                       {"END", 60},
                       {"NUM", 255},
                       {"COMPL", 60},
                       {"BAIRRO", 60}});
}

void TnRegistro0150::LerLote() {
    pessoas_.clear();
    atual_ = 0;
    if (lote_.empty())
        return;
    std::string marcas;
    std::vector<ks::Variant> params;
    for (size_t i = 0; i < lote_.size(); ++i) {
        marcas += (i ? ", :p" : ":p") + std::to_string(i);
        params.emplace_back(lote_[i]);
    }
    auto cur = Controle().GetSession().Conexao().Abrir(
        "select P.CODIGOPESSOA, P.NOMEPESSOA, P.CODIGOMUNIC, P.TIPOINSCR, P.INSCRFEDERAL, P.INSCRPROD, "
        "P.INSCRESTAD, P.SUFRAMA, P.LOGRADPESSOA, P.ENDERECOPESSOA, P.NUMENDERPESSOA, P.COMPLENDERPESSOA, "
        "P.BAIRROENDERPESSOA, P.PRODUTRURAL, S.CODIGOPAIS, S.ESTADOBRASIL, M.CODIGOMUNIC, M.CODIGORAIS "
        "from PESSOA P left join ESTADO S on S.SIGLAESTADO = P.SIGLAESTADO "
        "left join MUNICIPIO M on M.SIGLAESTADO = P.SIGLAESTADO and M.CODIGOMUNIC = P.CODIGOMUNIC "
        "where P.CODIGOPESSOA in (" +
            marcas + ") order by P.CODIGOPESSOA",
        params);
    while (cur->Proximo()) {
        Pessoa p;
        for (int i = 0; i < 18; ++i)
            p.v.push_back(cur->Valor(i));
        pessoas_.push_back(std::move(p));
    }
}

void TnRegistro0150::Preencher(ks::TRecord& r, const Pessoa& p) {
    const auto& v = p.v;
    int64_t pais = 0, codMun = 0;
    const bool achouMunic = !v[16].IsNull();
    const bool estrangeiro = !v[15].IsNull() && v[15].AsIntegerDef(1) == 0;
    if (achouMunic || estrangeiro) {
        pais = v[14].AsIntegerDef(0);
        codMun = achouMunic ? v[17].AsIntegerDef(0) : 0;
    }
    if (pais == 0)
        pais = 1058;
    const int64_t tipoInscr = v[3].AsIntegerDef(-1);
    r.Limpar();
    r.Set("REG", "0150");
    r.Set("COD_PART", std::to_string(v[0].AsInteger()));
    r.Set("NOME", Texto(v[1]));
    r.Set("COD_PAIS", std::to_string(pais));
    if (pais == 1058) {
        if (tipoInscr == 1)
            r.Set("CPF", SoDigitos(Texto(v[4])));
        else if (tipoInscr == 2)
            r.Set("CNPJ", SoDigitos(Texto(v[4])));
        if (codMun != 0)
            r.Set("COD_MUN", std::to_string(codMun));
        else {
            r.Set("COD_MUN", "9999999");
            if (v[2].IsNull() && tipoInscr != 4 && Controle().MsgTreeLista())
                Controle().MsgTreeLista()->Add(Controle().ItemTreeNode(),
                                               "Fornecedor/Cliente: " + std::to_string(v[0].AsInteger()) + " - " +
                                                   Texto(v[1]) +
                                                   ", sem Município informado. Favor corrigir e gerar novamente o "
                                                   "arquivo.",
                                               0);
        }
    }
    const std::string ieTexto = ks::Trim(ks::Trim(Texto(v[13])) == "1" ? Texto(v[5]) : Texto(v[6]));
    const std::string ie = SoDigitos(ieTexto);
    int64_t ieNum = 0;
    const bool zero = ie.empty() || (ks::TryStrToInt(ie.substr(0, 18), ieNum) && ieNum == 0);
    r.Set("IE", ks::SameText(ieTexto, "ISENTO") || zero ? std::string() : ie);
    r.Set("SUFRAMA", Texto(v[7]));
    r.Set("END", ks::Trim(ks::UpperCase(ks::Trim(Texto(v[8]))) + " " + ks::Trim(Texto(v[9]))));
    r.Set("NUM", Texto(v[10]));
    r.Set("COMPL", Texto(v[11]));
    r.Set("BAIRRO", Texto(v[12]));
    IncRegistros9("0150");
}

void TnRegistro0150::SetarDadosRecord(ks::TRecord& r, bool& skip) {
    if (coletando_) {
        processados_.insert(FValor);
        int64_t codigo = 0;
        if (ks::TryStrToInt(ks::Trim(FValor), codigo))
            lote_.push_back(codigo);
        if (lote_.size() >= kLote)
            coletando_ = false;
    }
    if (!coletando_ && !lote_.empty()) {
        LerLote();
        lote_.clear();
    }
    if (coletando_ || atual_ >= pessoas_.size()) {
        coletando_ = true;
        skip = true;
        return;
    }
    Preencher(r, pessoas_[atual_]);
}

void TnRegistro0150::ProximoRegistro(ks::TRecord&, bool& mais) {
    if (coletando_)
        return;
    ++atual_;
    mais = atual_ < pessoas_.size();
    if (!mais) {
        pessoas_.clear();
        atual_ = 0;
        coletando_ = true;
    }
}

void TnRegistro0150::BeforeWriteRecord() {
    if (lote_.empty())
        return;
    coletando_ = false;
    GeneratorFile().Executar();
}

// ---- 0900 ----

void TnRegistro0900::AddRegistro(const ks::Variant& valor) {
    if (!valor.IsArray())
        return;
    const auto& a = valor.AsArray();
    if (a.size() < 2)
        return;
    const std::string nome = a[0].AsString();
    ks::Currency v;
    try {
        v = a[1].IsNull() ? ks::Currency() : a[1].AsCurrency();
    } catch (const ks::EConvertError&) {
        v = ks::Currency();
    }
    for (size_t i = 0; i < std::size(kBlocos); ++i)
        if (!nome.empty() && ks::UpperCase(nome.substr(0, 1))[0] == kBlocos[i])
            totais_[i] = totais_[i] + v;
}

void TnRegistro0900::AddRegistroUnico() {
    GeneratorFile().Executar();
}

ks::Currency TnRegistro0900::Total(char bloco) const {
    for (size_t i = 0; i < std::size(kBlocos); ++i)
        if (kBlocos[i] == bloco)
            return totais_[i];
    return {};
}

void TnRegistro0900::CriarRecord() {
    CriarRecordPadrao({{"REC_TOTAL_BLOCO_A", 14, 2},
                       {"REC_NRB_BLOCO_A", 1},
                       {"REC_TOTAL_BLOCO_C", 14, 2},
                       {"REC_NRB_BLOCO_C", 1},
                       {"REC_TOTAL_BLOCO_D", 14, 2},
                       {"REC_NRB_BLOCO_D", 1},
                       {"REC_TOTAL_BLOCO_F", 14, 2},
                       {"REC_NRB_BLOCO_F", 1},
                       {"REC_TOTAL_BLOCO_I", 14, 2},
                       {"REC_NRB_BLOCO_I", 1},
                       {"REC_TOTAL_BLOCO_1", 14, 2},
                       {"REC_NRB_BLOCO_1", 1},
                       {"REC_TOTAL_PERIODO", 14, 2},
                       {"REC_TOTAL_NRB_PERIODO", 1}});
}

void TnRegistro0900::SetarDadosRecord(ks::TRecord& r, bool&) {
    r.Limpar();
    r.Set("REG", "0900");
    ks::Currency soma;
    for (size_t i = 0; i < std::size(kBlocos); ++i) {
        r.SetValor(r.Indice(std::string("REC_TOTAL_BLOCO_") + kBlocos[i]), totais_[i]);
        soma = soma + totais_[i];
    }
    r.SetValor(r.Indice("REC_TOTAL_PERIODO"), soma);
    IncRegistros9("0900");
}

} // namespace kdox
