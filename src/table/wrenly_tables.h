#pragma once

#include "table/csv_dataset.h"
#include "table/data_link.h"

// The three tables the program works on, configured as it uses them. Each function sets up a
// table that was just created (closed, without fields): its name, file, columns and fields. The
// handlers of the contacts table are set by the main window.
namespace wrenly {

// ContactsDS, "contacts.csv": the address book. Its header line is not examined; the stored
// fields FIRSTNAME to MOBILE3 are followed by the calculated CalcFullName.
void ConfigureContactsDS(TCsvDataSet& Table);

// GatewaysDS, "gateways.csv": one account per provider, found by GATEWAY.
void ConfigureGatewaysDS(TCsvDataSet& Table);

// DefGway, "defgway.csv": the default provider in its one field GATEWATY.
void ConfigureDefGway(TCsvDataSet& Table);

// The tables with their data sources, created closed and configured, each source on its table.
// The main window owns the one instance and opens and closes the tables; every window is given
// it and binds its controls to these sources, so all of them share one set of records, cursors
// and editing states.
struct TWrenlyTables {
  TWrenlyTables();

  TCsvDataSet ContactsDS;
  TCsvDataSet GatewaysDS;
  TCsvDataSet DefGway;
  // AutoEdit stays on for all three: a bound control that starts changing a value begins the
  // edit.
  TDataSource ContactsSRC;
  TDataSource GatewaysSRC;
  TDataSource DefGwaySRC;
};

}  // namespace wrenly
