#pragma once
#include <string>

namespace kdox {

// The SQL texts of block B (ISS of the Federal District), one class function per text. Every text takes its values
// as named parameters: company, establishment, period start and period end (":pCodigoEmpresa", ":pCodigoEstab",
// ":pDataInicial", ":pDataFinal", first appearing in that order) unless the function says otherwise. Only fixed
// lists of this system (the service CFOPs, the document models, the operation codes) are written into the texts.
//
// "Service CFOP": a CFOP whose first four digits are one of ServicosCFOP(). Incoming rows carry INDOPER 0 and
// outgoing ones INDOPER 1. Stateless; safe from any thread.
class TkDoxRepositorioSPEDFiscalBlocoB {
public:
    // The service documents: one row per document (incoming of models 1, 01, 3, 03, 3B, 4, 04, 8, 08, 55, 66;
    // outgoing also 65) dated in the period that has a service-CFOP row, with its product rows whose CFOP and ISS
    // rate match one of its CFOP rows of tax type 2 or 3 (CFOP FINALIDADE other than 3). Columns: INDOPER,
    // CHAVELCTOFIS, CODIGOPESSOA, NUMERONF, SERIENF, DATALCTOFIS, EMITENTENF, CDMODELO, CODIGOTIPODCTOSINTEGRA,
    // CDSITUACAO, CHAVENFE, VL_ISNT_ISS (exempt amounts of those CFOP rows), BASECALCULOISSQN and VALORISSQN (the
    // withheld row: incoming matched on participant, number, species, issue date and series, outgoing on the entry
    // key), CODIGOOBS (the first observation by SEQ), CODIGORAIS and ESTADOBRASIL (the participant's municipality
    // and state), VALORTOTAL (value minus discount), BASECALCULOISS and VALORISS (sums of the product rows).
    // Ordered by CODIGOPESSOA, INDOPER, CHAVELCTOFIS.
    static std::string GetSQLB020();
    // Per document, rate and service code (PRODUTO.CODLST): sums of the product rows' BASECALCULOISS, VALORISS,
    // ISENTASISS, OUTRASISS and value minus discount (VALORTOTAL), over documents not cancelled (CANCELADA '0')
    // whose matching CFOP rows of tax type 2 or 3 are dated in the period. Ordered by INDOPER, CHAVELCTOFIS,
    // ALIQISS, CODLST.
    static std::string GetSQLB025();
    // Outgoing documents of model 3A dated in the period, with NUMERONFFINAL and CANCELADA, and the sums over their
    // service-CFOP rows of tax type 2 or 3 (FINALIDADE other than 3): VALORCONTABIL, VL_ISNT_ISSQN (exempt plus
    // other), BASECALCULOIMPOSTO, VALORIMPOSTO. Ordered by INDOPER, CHAVELCTOFIS.
    static std::string GetSQLB030();
    // Outgoing documents of models 3A and 65 dated in the period: per document, rate and service code, the sums of
    // the service-CFOP product rows' BASECALCULOISS, VALORISS, ISENTASISS, OUTRASISS. Ordered by INDOPER,
    // CHAVELCTOFIS, ALIQISS, CODLST.
    static std::string GetSQLB035();
    // Withheld ISS per participant: incoming withheld rows and outgoing ones (with their exits) dated in the period
    // whose VALORISSQN is not 0; sums of VALORISSQN and BASECALCULOISSQN. Ordered by INDOPER, CODIGOPESSOA.
    static std::string GetSQLB440();
    // The other fiscal operations 446, 450 and 451 of the period grouped by operation, observation, deduction
    // kind, process number, obligation and origin, with VL_DED (their sum). Ordered by CODIGOOPERACAOFIS.
    static std::string GetSQLB460();
    // Parameters company and period end (":pCodigoEmpresa", ":pDataFinal"): the people of FUNCPESSOA with a
    // registration number and a contract of the company admitted on or before the date and not dismissed before
    // it, with IND_ESC (0 when GRAUINSTR is above 7, else 1) and IND_SOC (0 when a partner of the company with the
    // same CPF is active on the date, else 1), CPFFUNC and NOMEFUNC. One row per person, ordered by NOMEFUNC.
    static std::string GetSQLB510();
    // Payments of ISS withheld on exits (TIPOIMPOSTO 23) made within the period, of exits of models 1, 01, 3, 03,
    // 3B, 55 that have a service-CFOP row of tax type 2 or 3: per exit key, booking date, payment date, species,
    // number and base, BASECALCULO and the sum of VALOR. Ordered by CHAVELCTOFISSAI.
    static std::string GetSqlRetidosPagamentos();

    // The service CFOPs (four digits), as a list for an SQL "in (...)": "1153, 1250, ...".
    static const std::string& ServicosCFOP();
};

} // namespace kdox
