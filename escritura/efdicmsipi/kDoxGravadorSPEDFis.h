#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "escritura/efdicmsipi/TDatasetsEFD.h"
#include "shell/core/DateTime.h"
#include "shell/core/Text.h"
#include "shell/dataset/TField.h"
#include "shell/dataset/TnClientDataSet.h"
#include "shell/files/LinhaRegistro.h"

namespace ks {
class Session;
class TextFileWriter;
class TnFraProgresso;
} // namespace ks

namespace kdox {

// What the writer reads of the run besides the register datasets.
struct TParametrosGravadorSPEDFis {
    std::string pArquivo; // destination folder
    int64_t codigoEmpresa = 0;
    int64_t codigoEstab = 0;
    ks::TDateTime dataInicial; // start of the period: competence of the file name and the date gates
    ks::TDateTime dataFinal;   // end of the period: the fields left out before 2010
    bool pAuto = false;        // unattended run: the destination is prepared by prepararArquivoDestino
    bool pGerarReg0210 = false;
    bool FGerarBlocoBCompleto = false;
    int FGerarBlocoK = 0; // 0 only K001, K010, K100, K200, K280 and K990; 1 or 2 the whole block
    bool FLimparRefProduto = false;
    // Dataset component name -> its item-code fields separated by ";" ("" for CdsK220: COD_ITEM_ORI and
    // COD_ITEM_DEST); compared without case. Used only when FLimparRefProduto.
    std::map<std::string, std::string, ks::CaseInsensitiveLess> FListaFormatCampos;
    int64_t FQtdTotGeral = 0; // shown in the progress text only
    // Unattended runs: gives the path to write to (file name, extension). Empty: ks::PepararArquivo.
    std::function<std::filesystem::path(const std::filesystem::path&, const std::string&)> prepararArquivoDestino;
};

// The writer of the EFD ICMS/IPI file: names the file from the system's pattern, then writes every row of every
// register dataset of the run as one "|"-delimited line (Windows-1252, CR LF after every line), in the fixed order
// of the registers, with child registers under their parent row by key fields and paged registers read part by
// part (the shell's line engine, TEscritorRegistros). The file is written under a temporary name and renamed at the
// end, so a failed run leaves no file.
//
// Reads the datasets of TDatasetsEFD (a missing or closed dataset writes nothing, nor do its children); changes
// their cursors, loaded parts, master links and (only for the duration of a family) indexes, and restores links and
// indexes afterwards. Uses the Session's connection (file-name pattern), progress frame and "reducaoz" log.
// One object per file; not thread-safe.
class TkDoxGravadorSPEDFis : public ks::TEscritorRegistros {
public:
    TkDoxGravadorSPEDFis(ks::Session& session, const TDatasetsEFD& datasets, TParametrosGravadorSPEDFis params);
    ~TkDoxGravadorSPEDFis() override;
    TkDoxGravadorSPEDFis(const TkDoxGravadorSPEDFis&) = delete;
    TkDoxGravadorSPEDFis& operator=(const TkDoxGravadorSPEDFis&) = delete;

    // Names, creates and writes the file; returns its path. Raises EnParam("pArquivo", ...) when the system has no
    // file-name pattern (no file is created), the shell's errors for an invalid folder or a read-only file, and
    // any error of reading a part file (the temporary file is then removed).
    std::filesystem::path GerarArquivoTexto();
    // The file's path, known once the name is built (also when writing failed afterwards); empty before.
    const std::filesystem::path& CaminhoArquivo() const { return caminho_; }
    // "Arquivo gerado: " followed by the path once the file is written; empty otherwise.
    const std::string& NomeArquivo() const { return nomeArquivo_; }

    // Writes every register, in the file's order, to `saida`.
    void GravarRegistros(ks::TextFileWriter& saida);

protected:
    void AjustarPlano(ks::TnClientDataSet& ds, std::string_view nome, ks::TPlanoLinha& plano) const override;
    void AntesDaLinha(const ks::TPlanoLinha& plano) override;

private:
    void GravarBloco0();
    void GravarBlocoB();
    void GravarBlocoC();
    void GravarFamiliaC100();
    void GravarFamiliaC400();
    void GravarFamiliaC500();
    void GravarBlocoD();
    void GravarBlocoE();
    void GravarBlocoG();
    void GravarBlocoH();
    void GravarBlocoK();
    void GravarBloco1();
    void GravarFamilia1900();
    void GravarBloco9();

    std::vector<std::string> ListaCamposAntes2010(std::string_view campos) const;

    ks::Session& session_;
    TParametrosGravadorSPEDFis params_;
    std::filesystem::path caminho_;
    std::string nomeArquivo_;
};

} // namespace kdox
