#pragma once
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "shell/registros/TnControleBloco0.h"

namespace kdox {

// 0035: the company's silent partnerships (of the selection, in a silent-partnership run); no key: every line is
// written when the register is initialised.
class TnRegistro0035 : public ks::TnRegistro0 {
public:
    TnRegistro0035() : TnRegistro0("0035", "0035_TMP") {}
    void Inicializar(const ks::TConfigBloco0& cfg, ks::TnControleBloco0& controle) override;

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;
    void ProximoRegistro(ks::TRecord& r, bool& mais) override;

private:
    std::vector<std::vector<ks::Variant>> scps_;
    size_t atual_ = 0;
};

// 0100: the accountant responsible for the fiscal books of the run's establishment (1 when the selection is not a
// single code); key: the accountant code handed by the generator. No responsible accountant: no line.
class TnRegistro0100 : public ks::TnRegistro0 {
public:
    TnRegistro0100() : TnRegistro0("0100", "0100_TMP") {}

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;
};

// 0110: the incidence regime of the period with its child 0111 (apportionment of gross revenue); key: the company
// code. A company that computes neither real nor presumed profit and did not opt for the EFD writes neither.
class TnRegistro0110 : public ks::TnRegistro0 {
public:
    TnRegistro0110() : TnRegistro0("0110", "0110_TMP") {}

protected:
    void CriarRecord() override;
    void CriarRecordFilhos() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;

private:
    void SetarDados0111(ks::TRecord& r, bool& skip);
    // The assessment totals of the period (operation code, value) of real or presumed profit.
    std::vector<std::pair<int64_t, ks::Currency>> LerTotais(bool lucroReal);
    // Whether the assessment totals of the period hold an operation code in one of the ranges.
    bool TemOperacao(bool lucroReal, std::initializer_list<std::pair<int, int>> faixas);
    ks::Currency SomaPresumido();

    bool lucroReal_ = false, lucroPresumido_ = false, optante_ = false;
};

// 0120: the months of the year the company was dispensed from the file, one line per month of the grid handed by
// the caller (ClientDataSetXML: CODIGOEMPRESA, MES_DISPENSA, INF_COMP); outside December the run's own month is
// first stored in the grid with the complementary information. Key: the company code; every key writes the lines.
class TnRegistro0120 : public ks::TnRegistro0 {
public:
    TnRegistro0120() : TnRegistro0("0120", "0120_TMP") {}
    void Inicializar(const ks::TConfigBloco0& cfg, ks::TnControleBloco0& controle) override;
    void AddRegistro(const ks::Variant& valor) override;

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;
    void ProximoRegistro(ks::TRecord& r, bool& mais) override;

private:
    std::vector<std::pair<ks::TDateTime, std::string>> meses_;
    size_t atual_ = 0;
};

// 0140: one establishment; key: its code. No row (or no municipality): no line.
class TnRegistro0140 : public ks::TnRegistro0 {
public:
    TnRegistro0140(std::string arquivo) : TnRegistro0("0140", std::move(arquivo)) {}

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;
};

// 0145: the establishment's gross revenue split into the activities under the contribution on gross revenue and
// the others; key: the revenue of those activities, handed by the block of that contribution once per
// establishment (0 when the key is not a number). No key is remembered: every key writes a line, unless the run
// does not generate the contribution, the company has no option date or the establishment's totals of those
// activities are not above zero.
class TnRegistro0145 : public ks::TnRegistro0 {
public:
    TnRegistro0145(std::string arquivo) : TnRegistro0("0145", std::move(arquivo)) {}
    // Keeps the key as handed (a number, or text read as a number) and writes the line.
    void AddRegistro(const ks::Variant& valor) override;

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;

private:
    // The value of coalesce(<coluna>, 0) of the company's payroll-contribution total of an operation in the
    // period; 0 when there is none. `coluna` is one of the fixed VALORTOTALn names.
    ks::Currency TotalPatronal(const char* coluna, int64_t operacao);

    ks::Variant chave_;
};

// 0150: the participants of one establishment; key: the person code. Keys are collected and read and written in
// batches of 1000 (ordered by code within a batch); the last batch is written right before the register's lines
// are appended to Bloco 0.
class TnRegistro0150 : public ks::TnRegistro0 {
public:
    static constexpr size_t kLote = 1000;
    TnRegistro0150(std::string arquivo) : TnRegistro0("0150", std::move(arquivo)) {}
    void BeforeWriteRecord() override;

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;
    void ProximoRegistro(ks::TRecord& r, bool& mais) override;

private:
    struct Pessoa {
        std::vector<ks::Variant> v;
    };
    void LerLote();
    void Preencher(ks::TRecord& r, const Pessoa& p);

    bool coletando_ = true;
    std::vector<int64_t> lote_;
    std::vector<Pessoa> pessoas_;
    size_t atual_ = 0;
};

// 0900: the period's gross revenue per block (A, C, D, F, I, 1) and their sum, in one line. Blocks hand it
// ["<register>", value] pairs while they run (AddRegistro, which writes nothing); the generator asks for the line
// once with AddRegistroUnico when the composition of revenues is requested.
class TnRegistro0900 : public ks::TnRegistro0 {
public:
    TnRegistro0900() : TnRegistro0("0900", "0900_TMP") {}
    // Adds element 1 of a two-element array (0 when not a number) to the total of the block named by the first
    // character of element 0; anything else is ignored.
    void AddRegistro(const ks::Variant& valor) override;
    // Writes the 0900 line with the totals so far.
    void AddRegistroUnico();
    // The total of a block ('A', 'C', 'D', 'F', 'I', '1'); 0 for any other.
    ks::Currency Total(char bloco) const;

protected:
    void CriarRecord() override;
    void SetarDadosRecord(ks::TRecord& r, bool& skip) override;

private:
    static constexpr char kBlocos[] = {'A', 'C', 'D', 'F', 'I', '1'};
    ks::Currency totais_[6]{};
};

} // namespace kdox
