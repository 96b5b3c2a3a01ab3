#include "sped/efdcontribuicoes/TnControleBloco0SPEDPisCofins.h"

#include <cctype>
#include <cstdio>

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"
#include "shell/registros/TListaEstab.h"
#include "shell/registros/TnControleBloco9.h"
#include "sped/efdcontribuicoes/TkDoxDPGerarSPEDPisCofinsBlocoBase.h"
#include "sped/efdcontribuicoes/TnRegistros0190e0200.h"
#include "sped/efdcontribuicoes/TnRegistros0400a0600.h"
#include "sped/efdcontribuicoes/TnRegistros0SPEDPisCofins.h"

namespace kdox {

namespace {

// The registers kept once per establishment, in the order they follow each other under it.
constexpr int kRegEstab[] = {140, 145, 150, 190, 200, 400, 450};

} // namespace

std::string DataSPED(ks::TDateTime d) {
    int a = 0, m = 0, dia = 0;
    d.DecodeDate(a, m, dia);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%04d", dia, m, a);
    return buf;
}

std::string Texto(const ks::Variant& v) {
    return v.IsNull() ? std::string() : v.AsString();
}

std::string SoDigitos(std::string_view s) {
    std::string r;
    for (char c : s)
        if (std::isdigit(static_cast<unsigned char>(c)))
            r += c;
    return r;
}

bool TnControleBloco0SPEDPisCofins::ModoReduzido() const {
    return ks::GerarBlocosLucroPresumidoAteJunho2012(Config().CodigoEmpresa, Config().DataFinal) ||
           Config().EscritLucroPresumido == 0;
}

std::string TnControleBloco0SPEDPisCofins::GetNomeArquivoRegistro(std::string_view nome) const {
    const int64_t n = ks::StrToIntDef(nome, -1);
    for (int r : kRegEstab)
        if (r == n)
            return std::to_string(Config().CodigoEstab) + "_" + std::string(nome);
    return std::string(nome);
}

void TnControleBloco0SPEDPisCofins::CriarRegistros() {
    const bool reduzido = ModoReduzido();
    configEFD_.Carregar(GetSession().Conexao(), Config().CodigoEmpresa, Config().DataFinal);
    if (configEFD_.GetEmpresaSociaOstensiva())
        AdicionarRegistro("0035", std::make_unique<TnRegistro0035>());
    AdicionarRegistro("0100", std::make_unique<TnRegistro0100>());
    AdicionarRegistro("0110", std::make_unique<TnRegistro0110>());
    AdicionarRegistro("0120", std::make_unique<TnRegistro0120>());
    // The establishments of the run, active in the period and chosen by the selection.
    auto estabs = ks::CriarListaEstabAtiva(GetSession().Conexao(), Config().CodigoEmpresa, Config().CodigoEstabMult,
                                           Config().DataInicial, Config().DataFinal);
    for (const auto& e : estabs) {
        const std::string E = std::to_string(e.CodigoEstab);
        AdicionarRegistro(E + "_0140", std::make_unique<TnRegistro0140>(E + "_0140_TMP"));
        AdicionarRegistro(E + "_0145", std::make_unique<TnRegistro0145>(E + "_0145_TMP"));
        if (reduzido)
            continue;
        AdicionarRegistro(E + "_0150", std::make_unique<TnRegistro0150>(E + "_0150_TMP"));
        AdicionarRegistro(E + "_0190", std::make_unique<TnRegistro0190>(E + "_0190_TMP"));
        AdicionarRegistro(E + "_0200", std::make_unique<TnRegistro0200>(E + "_0200_TMP"));
        AdicionarRegistro(E + "_0400", std::make_unique<TnRegistro0400>(E + "_0400_TMP"));
        AdicionarRegistro(E + "_0450", std::make_unique<TnRegistro0450>(E + "_0450_TMP"));
    }
    if (reduzido)
        return;
    AdicionarRegistro("0500", std::make_unique<TnRegistro0500>());
    AdicionarRegistro("0600", std::make_unique<TnRegistro0600>());
    AdicionarRegistro("0900", std::make_unique<TnRegistro0900>());
}

void TnControleBloco0SPEDPisCofins::CriarFieldsRec0000(ks::TRecord& r) {
    r.CreateFieldToString("REG", 4)
        .CreateFieldToString("COD_VER", 3)
        .CreateFieldToCurrency("TIPO_ESCRIT", 1, 0)
        .CreateFieldToString("IND_SIT_ESP", 1)
        .CreateFieldToString("NUM_REC_ANTERIOR", 41)
        .CreateFieldToString("DT_INI", 8)
        .CreateFieldToString("DT_FIN", 8)
        .CreateFieldToString("NOME", 100)
        .CreateFieldToString("CNPJ", 14)
        .CreateFieldToString("UF", 2)
        .CreateFieldToString("COD_MUN", 7)
        .CreateFieldToString("SUFRAMA", 9)
        .CreateFieldToString("IND_NAT_PJ", 2)
        .CreateFieldToCurrency("IND_ATIV", 1, 0);
}

void TnControleBloco0SPEDPisCofins::SetarDadosRec0000(ks::TRecord& r, bool& skip) {
    auto& conn = GetSession().Conexao();
    const auto& c = Config();
    // A single selected silent-partnership establishment speaks for the file; otherwise the head office.
    int64_t estab = 1;
    if (!ks::Trim(c.CodigoEstabMult).empty()) {
        auto cur = conn.Abrir("select SOCIEDADECONTAPARTICIPACAO, CODIGOESTAB from ESTAB where CODIGOEMPRESA = :pEmp "
                              "order by CODIGOESTAB",
                              {ks::Variant(c.CodigoEmpresa)});
        int n = 0;
        int64_t unico = 1;
        bool scp = false;
        while (cur->Proximo()) {
            const int64_t cod = cur->Valor(1).AsInteger();
            if (!ks::SelecaoContem(c.CodigoEstabMult, cod))
                continue;
            ++n;
            unico = cod;
            scp = ks::Trim(cur->Valor(0).AsString()) == "1";
        }
        if (n == 1 && scp)
            estab = unico;
    }
    auto cur = conn.Abrir("select E.NOMEESTAB, E.INSCRFEDERAL, E.SIGLAESTADO, M.CODIGORAIS, E.SUFRAMA from ESTAB E "
                          "join MUNICIPIO M on E.SIGLAESTADO = M.SIGLAESTADO and E.CODIGOMUNIC = M.CODIGOMUNIC "
                          "where E.CODIGOEMPRESA = :pEmp and E.CODIGOESTAB = :pEstab",
                          {ks::Variant(c.CodigoEmpresa), ks::Variant(estab)});
    if (!cur->Proximo()) {
        skip = true;
        return;
    }
    configEFD_.Carregar(conn, c.CodigoEmpresa, c.DataFinal);
    r.Set("REG", "0000");
    r.Set("COD_VER", CodVer(VersaoDoPeriodo(c.DataInicial)));
    r.SetNumero(r.Indice("TIPO_ESCRIT"), c.TipoEscrituracao);
    r.Set("IND_SIT_ESP", c.IndSitEspecial == 9 ? std::string() : std::to_string(c.IndSitEspecial));
    r.Set("NUM_REC_ANTERIOR", c.NumEscritAnterior);
    r.Set("DT_INI", DataSPED(c.DataInicial));
    r.Set("DT_FIN", DataSPED(c.DataFinal));
    r.Set("NOME", cur->Valor(0).AsString());
    r.Set("CNPJ", SoDigitos(cur->Valor(1).AsString()));
    r.Set("UF", cur->Valor(2).AsString());
    r.Set("COD_MUN", cur->Valor(3).IsNull() ? std::string() : std::to_string(cur->Valor(3).AsInteger()));
    r.Set("SUFRAMA", cur->Valor(4).AsString());
    char nat[8];
    std::snprintf(nat, sizeof nat, "%02d", configEFD_.GetIndNatPessoaJurid());
    r.Set("IND_NAT_PJ", nat);
    r.SetNumero(r.Indice("IND_ATIV"), configEFD_.GetIndAtivPrepond());
    ControleBloco9().IncRegistros9("0000");
}

} // namespace kdox
