#pragma once
#include <memory>
#include <string>

#include "escritura/efdicmsipi/kDoxDPGerarSPEDFisBase.h"
#include "shell/core/Decimal.h"
#include "shell/process/TnAction.h"

namespace ks {
class TClassRegistry;
class ControleICMSDF;
class ControleISSQN;
class ControleSPEDFis;
} // namespace ks

namespace kdox {

// Block B of the EFD ICMS/IPI file: the ISS bookkeeping of establishments of the Federal District (UF "DF").
// B001; the service documents (B020 with their per-service lines B025) and the simplified ones (B030 with B035);
// the summary per rate and service (B420); withheld ISS per participant (B440); deductions (B460); the ISS apuração
// (B470); the figures of professional societies (B500 with B510); B990.
//
// Created by name ("TkDoxDPGerarSPEDFisV1bB") and run by the EFD process inside its read-only transaction. Reads
// the fiscal entries (LCTOFISENT/LCTOFISSAI with their items, CFOP rows, observations and withheld rows), PRODUTO,
// CFOP, PESSOA, MUNICIPIO, ESTADO, OUTRAOPERACAOFIS, TOTALISSQN, FUNCPESSOA, FUNCCONTRATO, SOCIO and the options of
// the ISSQN, ICMS-DF and SPED Fiscal controls through the SQL texts of TkDoxRepositorioSPEDFiscalBlocoB; writes
// nothing. Only with UF "DF" and "pGerarBlocoBCompleto" 1 does it fill more than B001 and B990. Its register
// datasets ("CdsB001" ... "CdsB990") are components of the module, valid until it is freed. Not thread-safe.
//
// Indexes: B020, B025, B030, B035 on CHAVELCTOFIS;IND_OPER (B025 hangs under B020 and B035 under B030 by those two
// fields); B420 on ALIQ_ISS;COD_SERV.
class TkDoxDPGerarSPEDFisV1bB : public TkDoxDPGerarSPEDFisBase {
public:
    explicit TkDoxDPGerarSPEDFisV1bB(ks::Session& session);
    ~TkDoxDPGerarSPEDFisV1bB() override;

    // Menu entry "Arquivos \ Federais" / "Processos" for product modules 4 and 9.
    static void GerarPrincAction(ks::TnActionList& lista, const ks::TnPerModulos& modulos);

    // Positions the ICMS-DF control (when UF is "DF") and the SPED Fiscal control on company, establishment and
    // DataInicial.
    void IniciarControles();

    // COD_SIT of a document situation: 0 "00"; 1 "08" under the ICMS-DF apuração regime 2, else "00"; 2 and 3
    // "02"; 4 and 5 "05"; 6 "06"; any other "00".
    std::string CodigoSituacao(int situacao);
    // The service code of a product (PRODUTO.CODLST) as the file writes it: its digits (a number with its two
    // decimals: 17.01 -> "1701"), zeros on the left up to 4.
    static std::string CodigoServico(const ks::TField& codLst);

    bool GetGerarBlocoBCompleto() const { return FGerarBlocoBCompleto; }

protected:
    std::span<const ks::TRegistroModulo> TabelaRegistros() const override;
    void DeclararParametrosBloco(ks::TnpqPowerParam& painel) override;
    void AoCriar() override;
    // The base's run, then B001, the registers of the period (see the class comment) and B990. Without an ISS
    // apuração for the period it adds the notice "Bloco B não foi gerado, pois não existe apuração de ISS no
    // período informado!" and keeps B001 and B990 only. Database failures propagate; the source queries are given
    // back on the way out.
    void ExecutarModulo() override;

private:
    enum class TFonteB470 { Nenhuma, B020, B025, B035, B460 };

    void AbrirCursores(bool comB510);
    void LiberarCursores();
    std::string ModeloDocumento();
    void PopularCdsB001();
    void PopularCdsB020();
    void PopularCdsB025();
    void PopularCdsB030();
    void PopularCdsB035();
    void PopularCdsB440();
    void PopularCdsB460();
    void PopularCdsB510();
    void PopularCdsB990();
    // Adds the current row of B025 or B035 to its B420 row (outgoing rows only).
    void PassoB420(ks::TnClientDataSet& fonte);
    // Creates or updates the single B470 row with the current row of the source register.
    void PassoB470(TFonteB470 fonte);
    // Creates or updates the single B500 row from B470 and/or from the B510 rows.
    void PassoB500(bool deB470, bool deB510);
    bool TemUniProf() const { return codigoImpostoUniProf_ != 0; }

    std::shared_ptr<ks::TnClientDataSet> cdsB001_, cdsB020_, cdsB025_, cdsB030_, cdsB035_, cdsB420_, cdsB440_, cdsB460_,
        cdsB470_, cdsB500_, cdsB510_, cdsB990_;
    std::shared_ptr<ks::TnClientDataSet> curDadosB020_, curDadosB025_, curDadosB030_, curDadosB035_, curDadosB440_,
        curDadosB460_, curDadosB510_, curRetidosPagamentos_;
    std::unique_ptr<ks::ControleISSQN> controleISSQN_;
    std::unique_ptr<ks::ControleICMSDF> controleICMSDF_;
    std::unique_ptr<ks::ControleSPEDFis> controleSPEDFis_;

    bool FGerarBlocoBCompleto = false;
    int codigoImpostoUniProf_ = 0;
    // Incoming withheld ISS (B440 source, INDOPER 0) and obligatory deductions (B460 source, INDOBRIGACAO 1) of
    // the period, summed when the sources are opened; the B470 row takes their difference as VL_ISS_ST.
    ks::Decimal retidoEntradas_, deducoesObrigatorias_;
};

// Registers TkDoxDPGerarSPEDFisV1bB by its class name.
void RegistrarkDoxDPGerarSPEDFisV1bB(ks::TClassRegistry& registry);

} // namespace kdox
