#include "shell/registros/TListaEstab.h"

#include "shell/core/Text.h"
#include "shell/db/TnSQLConnection.h"

namespace ks {

bool SelecaoContem(std::string_view selecao, int64_t codigo) {
    const std::string s = Trim(selecao);
    if (s.empty())
        return true;
    std::string norm = StringReplace(s, ",", ";");
    for (const auto& parte0 : Split(norm, ';')) {
        const std::string parte = Trim(parte0);
        if (parte.empty())
            continue;
        const auto traco = parte.find('-', 1);
        int64_t a = 0, b = 0;
        if (traco == std::string::npos) {
            if (TryStrToInt(parte, a) && a == codigo)
                return true;
        } else if (TryStrToInt(Trim(parte.substr(0, traco)), a) && TryStrToInt(Trim(parte.substr(traco + 1)), b) &&
                   codigo >= a && codigo <= b)
            return true;
    }
    return false;
}

namespace {

std::vector<TEstabAtivo> Ler(TnSQLConnection& conn, int64_t empresa, TDateTime inicio, TDateTime fim) {
    auto cur =
        conn.Abrir("select E.CODIGOESTAB, EM.NOMEEMPRESA, E.APELIDOESTAB, E.INSCRFEDERAL, E.INSCRESTAD, E.SIGLAESTADO, "
                   "E.DATAINICIOATIV, E.DATAENCERATIV, E.SOCIEDADECONTAPARTICIPACAO "
                   "from ESTAB E join EMPRESA EM on EM.CODIGOEMPRESA = E.CODIGOEMPRESA "
                   "where E.CODIGOEMPRESA = :pEmpresa "
                   "and (((E.DATAINICIOATIV is null or E.DATAINICIOATIV <= :pInicio) and "
                   "(E.DATAENCERATIV is null or E.DATAENCERATIV >= :pInicio)) or "
                   "((E.DATAINICIOATIV is null or E.DATAINICIOATIV <= :pFim) and "
                   "(E.DATAENCERATIV is null or E.DATAENCERATIV >= :pFim))) "
                   "order by E.CODIGOESTAB",
                   {Variant(empresa), Variant(inicio), Variant(fim)});
    std::vector<TEstabAtivo> r;
    while (cur->Proximo()) {
        TEstabAtivo e;
        e.CodigoEstab = cur->Valor(0).AsInteger();
        e.NomeEmpresa = cur->Valor(1).AsString();
        e.ApelidoEstab = cur->Valor(2).AsString();
        e.InscrFederal = cur->Valor(3).AsString();
        e.InscrEstad = cur->Valor(4).AsString();
        e.SiglaEstado = cur->Valor(5).AsString();
        e.DataInicioAtiv = cur->Valor(6).AsDateTimeDef(TDateTime());
        e.DataEncerAtiv = cur->Valor(7).AsDateTimeDef(TDateTime());
        e.SCP = Trim(cur->Valor(8).AsString()) == "1";
        r.push_back(std::move(e));
    }
    return r;
}

} // namespace

std::vector<TEstabAtivo> CriarListaEstabAtiva(TnSQLConnection& conn, int64_t empresa, std::string_view selecao,
                                              TDateTime inicio, TDateTime fim) {
    std::vector<TEstabAtivo> r;
    for (auto& e : Ler(conn, empresa, inicio, fim))
        if (SelecaoContem(selecao, e.CodigoEstab))
            r.push_back(std::move(e));
    return r;
}

std::vector<TEstabAtivo> CriarListaEstabNaoSCP(TnSQLConnection& conn, int64_t empresa, TDateTime inicio,
                                               TDateTime fim) {
    std::vector<TEstabAtivo> r;
    for (auto& e : Ler(conn, empresa, inicio, fim))
        if (!e.SCP)
            r.push_back(std::move(e));
    return r;
}

std::string CriarTextoItemEstab(const TEstabAtivo* e) {
    if (!e)
        return {};
    return "Estab " + std::to_string(e->CodigoEstab) + " - " + e->ApelidoEstab;
}

} // namespace ks
