-- The ICMS of each rate of a reduction Z: the transport tickets' printers report it per rate and municipality.
ALTER TABLE LCTOFISSAIREDUCAOZICMS ADD COLUMN VALORICMS NUMERIC(15,2);
