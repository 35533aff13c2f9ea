#include "awards/province_rows.h"

#include "store/database.h"

namespace awards {

std::vector<ProvinceQsoRow> LoadProvinceRows(store::Database& db, const QString& logName) {
  // The grid reads only the band, the first four characters of the grid locator, the LdA status,
  // the satellite and the province, so one row per distinct combination is enough. Texts group
  // by their exact characters (the columns themselves compare without case).
  store::Statement st = db.prepare(QStringLiteral(
      "SELECT [Banda] COLLATE BINARY, substr([SuGrid],1,4) COLLATE BINARY, trim([LdA]) COLLATE BINARY, "
      "trim([Nombre_Sat]) COLLATE BINARY, trim([Argento]) COLLATE BINARY, COUNT(*) "
      "FROM Tabla1 WHERE [Nombre Log]=? AND [Modo]<>'' AND trim([Argento])<>'' "
      "GROUP BY 1, 2, 3, 4, 5"));
  st.bind(1, logName);
  std::vector<ProvinceQsoRow> rows;
  while (st.step()) {
    ProvinceQsoRow r;
    r.band = st.text(0);
    r.stationGrid = st.text(1).toUpper();
    r.lda = st.text(2);
    r.satellite = st.text(3);
    r.province = st.text(4);
    r.qsos = st.integer(5);
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace awards
