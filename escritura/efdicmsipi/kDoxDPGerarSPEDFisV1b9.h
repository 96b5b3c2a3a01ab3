#pragma once
#include <cstdint>
#include <memory>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "shell/core/DateTime.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
class TnFraProgresso;
} // namespace ks

namespace kdox {

// The block 9 data module: declares Cds9001, Cds9900 and Cds9990 and fills their fixed rows (9001 with IND_MOV 0,
// 9900 empty, 9990 with a provisional QTD_LIN 2). The counts are made afterwards by ContarRegistrosBloco9 over the
// datasets of the whole run. Created by name ("TkDoxDPGerarSPEDFisV1b9") and owned by the EFD process; the
// datasets are its components. Not thread-safe.
class TkDoxDPGerarSPEDFisV1b9 : public TkDoxDPGerarSPEDFisBase {
public:
    static constexpr const char* kClasse = "TkDoxDPGerarSPEDFisV1b9";

    explicit TkDoxDPGerarSPEDFisV1b9(ks::Session& session);

    // The same menu entry as the EFD process: "Arquivos \ Federais" / "Processos" for modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    void PopularCds9001();
    void PopularCds9900();
    void PopularCds9990();

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    // The base's run step, then PopularCds9001, PopularCds9900 and PopularCds9990.
    void ExecutarModulo() override;
};

// Registers TkDoxDPGerarSPEDFisV1b9 under its class name.
void RegistrarkDoxDPGerarSPEDFisV1b9(ks::TClassRegistry& registry);

// What the counts need to know of the run, so that they count exactly the lines the writer writes.
struct TOpcoesContagemEFD {
    ks::TDateTime dataInicial; // "pDataInicial"
    bool gerarBlocoBCompleto = false;
    bool gerarReg0210 = false;
    int gerarBlocoK = 0; // 0: only K001, K010, K100, K200, K280 and K990 are written
};

// Counts every register of the run into Cds9900 (one row per register met, in the order of first appearance in
// the fixed list, then 9999, 9001, 9900 and 9990), sets 9990's QTD_LIN and appends the 9999 row. Paged datasets are
// counted part by part (each part is loaded in turn and the dataset is left with its last part). Returns the number
// of lines of the file except the 9999 line. Does nothing and returns 0 when Cds9900 is absent or closed.
// `progresso` (may be null) shows "Contar Registros de <dataset>".
int64_t ContarRegistrosBloco9(TDatasetsEFD& datasets, const TOpcoesContagemEFD& opcoes,
                              ks::TnFraProgresso* progresso = nullptr);

// Sets QTD_LIN of the single Cds0990 row to the number of lines of block 0 (0990 included); paged 0150/0175 and
// 0200Anterior/0221Anterior are counted part by part. Returns the count; does nothing and returns 0 when Cds0990 is
// absent, closed or empty.
int64_t ContarRegistro0990(TDatasetsEFD& datasets, const TOpcoesContagemEFD& opcoes);

} // namespace kdox
