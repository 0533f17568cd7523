#pragma once

class DbConnection;

// The club's own addresses in the demo season (people the register does not know): a member
// who joined this year and registers dogs, an officer of a trial long past, and a former member
// whose membership ended years ago. Needs the demo trials.
void GenerateDemoOwnAddresses(DbConnection& db);
