#include "shell/jobs/TnInserirOuAtualizarJobCadastroPadrao.h"

#include "shell/core/DateTime.h"
#include "shell/core/Variant.h"
#include "shell/db/TnSQLConnection.h"
#include "shell/process/Session.h"

namespace ks {

const std::vector<TnJobCadastroPadrao>& TnInserirOuAtualizarJobCadastroPadrao::JobsPadrao() {
    static const std::vector<TnJobCadastroPadrao> jobs = {
        {1, "Geração EFD ICMS/IPI", "TkDoxDPGerarSPEDFisv1", "", "MENSAL"},
    };
    return jobs;
}

void TnInserirOuAtualizarJobCadastroPadrao::Executar(Session& sender) {
    Executar(sender, JobsPadrao());
}

void TnInserirOuAtualizarJobCadastroPadrao::Executar(Session& sender, const std::vector<TnJobCadastroPadrao>& jobs) {
    // One statement per job that inserts or updates atomically (both drivers accept ON CONFLICT ... DO UPDATE), so
    // two conversions running at once cannot both insert the same default.
    static const std::string sql =
        "insert into JOBCADASTRO (CODIGOJOB, NOMEJOB, CLASSE, PARAMETROS, PERIODICIDADE, ATIVO, DATAHORAATUALIZACAO) "
        "values (:pCodigoJob, :pNomeJob, :pClasse, :pParametros, :pPeriodicidade, 1, :pAgora) "
        "on conflict (CODIGOJOB) do update set NOMEJOB = excluded.NOMEJOB, CLASSE = excluded.CLASSE, "
        "DATAHORAATUALIZACAO = excluded.DATAHORAATUALIZACAO";

    TnSQLConnection& conn = sender.Conexao();
    // Joins the caller's transaction when one is open; otherwise the defaults are written all or none.
    const bool propria = !conn.InTransaction(1);
    if (propria)
        conn.StartTransaction(1);
    try {
        const Variant agora(TDateTime::Now());
        for (const auto& j : jobs) {
            conn.Executar(sql,
                          {Variant(int64_t(j.codigoJob)), Variant(j.nomeJob), Variant(j.classe),
                           j.parametros.empty() ? Variant() : Variant(j.parametros), Variant(j.periodicidade), agora});
        }
        if (propria)
            conn.Commit(1);
    } catch (...) {
        if (propria)
            conn.RollBack(1);
        throw;
    }
}

} // namespace ks
