-- Block C of the EFD ICMS/IPI file: the settings its item side reads and the sources of the item complements.

-- Establishment options of the EFD: GERARC173 1 reports the medicines of the items (C173), GERARC178 1 the IPI
-- class of outgoing items (C178); GERARC18X 1 the ST refund registers C180-C185 and GERARC186 1 the substitute's
-- C186 (the fiscal module's rules that decide them are kept here as two switches).
ALTER TABLE CFGSPEDFIS ADD COLUMN GERARC173 SMALLINT;
ALTER TABLE CFGSPEDFIS ADD COLUMN GERARC178 SMALLINT;
ALTER TABLE CFGSPEDFIS ADD COLUMN GERARC18X SMALLINT;
ALTER TABLE CFGSPEDFIS ADD COLUMN GERARC186 SMALLINT;

-- The PE ICMS options of an establishment by date (the newest row not after the date in question decides):
-- BENEFPRODEPE 1 means the establishment has the PRODEPE benefit.
CREATE TABLE OPCAOICMSPE (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOESTAB INTEGER NOT NULL,
    DATAOPCAO DATE NOT NULL,
    BENEFPRODEPE SMALLINT,
    PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, DATAOPCAO)
);

-- The Simples Nacional option of a company by date: OPTANTE 1 from DATAOPCAO on, 0 when it left the regime.
CREATE TABLE OPCAOSSIMPLESFEDERAL (
    CODIGOEMPRESA INTEGER NOT NULL,
    DATAOPCAO DATE NOT NULL,
    OPTANTE SMALLINT,
    PRIMARY KEY (CODIGOEMPRESA, DATAOPCAO)
);

-- The PRODEPE incentive type of an establishment from DATALCTOFIS on.
CREATE TABLE ICMSPEPRODEPSEFII (
    CODIGOEMPRESA INTEGER NOT NULL,
    CODIGOESTAB INTEGER NOT NULL,
    DATALCTOFIS DATE NOT NULL,
    TIPOINCENTIVO SMALLINT,
    PRIMARY KEY (CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS)
);
