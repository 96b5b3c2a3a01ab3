-- The structured ICMS adjustment code a substitution row of an entry carries itself, used when CFGCODAJUSTEICMS says
-- so (the codes themselves are in CODIGOAJUSTE, the observation rows' in LCTOFIS*COMPL).
ALTER TABLE LCTOFISENTSUBTRIBUT ADD COLUMN CODIGOAJUSTE VARCHAR(10);
ALTER TABLE LCTOFISSAISUBTRIBUT ADD COLUMN CODIGOAJUSTE VARCHAR(10);
