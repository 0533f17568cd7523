#pragma once

#include "builder/DemoTrials.h"
#include "support/TestDatabase.h"

// A fresh copy of the test database with the demo club's season in it (events, registrations,
// results, the time plan and the own local group), and the data module on it.
struct DemoSeason {
    std::unique_ptr<TestDatabase> copy = std::make_unique<TestDatabase>();
    std::unique_ptr<TdbForm> db = copy->openDbForm();
    DemoSeason()
    {
        GenerateDemoTrials(db->db1());
        db->db1().commit();
    }
};
