// The spell menu with its contest of PSI, and the sleep spell, the PSI lance and the energy bolt.
#include <gtest/gtest.h>

#include "combat/combat_test_support.h"
#include "combat/monster.h"

// Drives the spell menu and the three spells at the edges of their rules, with the random numbers
// fixed in the order the code draws them. The menu tests go through player_turn or player_spell
// and look at the message and the stamina. The others call a spell directly and check its result
// code, so the contest's draw is absent from their lists. The PsiLance and EnergyBolt fixtures
// start just inside the spell's requirements, and their tests move one value at a time across the
// limit.
class PlayerSpell : public CombatTest {};

TEST_F(PlayerSpell, ContestOfPsi) {
    // power = 4 * (r % 100) * psi_str / 100 must beat the monster's PSI; the sleep spell then pays 5.
    struct Case {
        // The division is whole and the comparison strict: psi_str 25 with r 40 gives 4 * 40 * 25
        // / 100 = 40, which loses to PSI 40 and beats 39.
        int psi_str, monster_psi, r;
        bool cast;
    } cases[] = {
        {20, 0, 1, false}, // power 0 shields even a monster without PSI
        {20, 0, 2, true},  // power 1
        {25, 40, 40, false},
        {25, 39, 40, true},
        {2147483647, 2147483647, 99, true}, // no overflow: power about 8.5e9
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.psi_str << " vs " << c.monster_psi << " r " << c.r);
        keys("S 1");
        record = combat_record();
        record.psi_str = c.psi_str;
        record.monster.psi = c.monster_psi;
        // The second number is odd, so the monster recovers from the sleep spell. A cast then
        // shows as 5 stamina paid and a second number drawn.
        draws({draw_mod(100, c.r), draw_mod(2, 1)});
        player_turn(&record);
        EXPECT_EQ(record.stamina, c.cast ? 95 : 100);
        EXPECT_EQ(drawn(), c.cast ? 2 : 1);
        EXPECT_EQ(headless_was_shown("No use, the beasts PSI shields it."), !c.cast);
    }
}

TEST_F(PlayerSpell, MenuActsOnTheResult) {
    // The contest is won with r % 100 = 99 and PSI Str 100; the lance then draws its own number.
    struct Case {
        // The contest's power is 4 * 99 * 100 / 100 = 396, far above PSI 11, so these outcomes
        // come from the spells themselves. Each row ends in a different way for the menu to
        // report, except that the last two both exhaust the player.
        const char *script;
        int stamina;
        double experience;
        int monster_psi;
        int stamina_after;
        const char *last;
    } cases[] = {
        {"2", 100, 5, 0, 100, "It is beyond you"},
        {"2", 100, 1000, 11, 90, ".... but the spell fails!"},
        {"1", 5, 5, 0, 0, "The spell saps all your strength"},
        {"3", 10, 5000, 0, 0, "The spell saps all your strength"}, // set to exactly 0, not -10
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        keys(c.script);
        record = combat_record();
        record.psi_str = 100;
        record.stamina = c.stamina;
        record.experience = c.experience;
        record.monster.psi = c.monster_psi;
        // The second number matters to the lance alone: 0 is below 0.4, which fails against PSI
        // 11. The other rows return before drawing it.
        draws({draw_mod(100, 99), draw_mod(100, 0)});
        player_spell(&record);
        EXPECT_EQ(record.stamina, c.stamina_after);
        EXPECT_EQ(shown().front(), "Which spell seek ye ?");
        EXPECT_EQ(shown().back(), c.last);
    }
}

TEST_F(PlayerSpell, SleepSpell) {
    struct Case {
        // The spell costs 5 and must leave something: stamina 5 is exhausted before the parity is
        // drawn, while 6 goes on with 1.
        int stamina;
        int r; // parity
        int result, stamina_after;
        bool asleep;
    } cases[] = {
        {5, 0, SPELL_EXHAUSTED, 0, false},
        {6, 1, SPELL_DONE, 1, false},
        {6, 0, SPELL_DONE, 1, true},
    };
    for (const Case &c : cases) {
        keys("");
        record = combat_record();
        record.stamina = c.stamina;
        record.monster.strength = 10;
        record.monster.psi = 7;
        draws({draw_mod(2, c.r)});
        EXPECT_EQ(spell_sleep(&record), c.result);
        EXPECT_EQ(record.stamina, c.stamina_after);
        EXPECT_EQ(drawn(), c.result == SPELL_EXHAUSTED ? 0 : 1);
        EXPECT_EQ(record.monster.strength, c.asleep ? 0 : 10);
        EXPECT_EQ(record.monster.psi, c.asleep ? 0 : 7);
        EXPECT_EQ(double(record.reward), c.asleep ? 4.0 : 8.0);
        if (c.result == SPELL_DONE) {
            EXPECT_EQ(shown().back(),
                      c.asleep ? "... and collapses, stunned." : "... but recovers with a snarl.");
        }
    }
}

class PsiLance : public CombatTest {
  protected:
    // Experience 1000 and PSI Str 49 are the lowest that allow the lance. Prowess 0 drops that
    // term from the damage, which leaves sums that are easy to follow.
    void SetUp() override {
        CombatTest::SetUp();
        record.experience = 1000;
        record.psi_str = 49;
        record.prowess = 0;
        record.combat_str = 34;
        record.monster.strength = 10;
        record.monster.psi = 20;
    }
};

TEST_F(PsiLance, BeyondThePlayerCostsNothing) {
    // The first row is allowed because strength may equal stamina, yet paying 10 out of 10 gives
    // SPELL_EXHAUSTED. That is why the test compares with SPELL_BEYOND and not with SPELL_DONE.
    struct Case {
        int strength, stamina, psi_str;
        double experience;
        bool beyond;
    } cases[] = {
        {10, 10, 49, 1000, false},
        {11, 10, 49, 1000, true},
        {10, 100, 48, 1000, true},
        {10, 100, 49, 999.9, true},
    };
    for (const Case &c : cases) {
        record.monster.strength = c.strength;
        record.stamina = c.stamina;
        record.psi_str = c.psi_str;
        record.experience = c.experience;
        // Without PSI an allowed lance stops right after payment, so no row draws a number.
        record.monster.psi = 0;
        draws({});
        int result = spell_psi_lance(&record);
        EXPECT_EQ(result == SPELL_BEYOND, c.beyond) << c.strength << " " << c.psi_str << " " << c.experience;
        EXPECT_EQ(record.stamina, c.stamina - (c.beyond ? 0 : 10));
        EXPECT_EQ(drawn(), 0);
    }
}

TEST_F(PsiLance, PaysThenNeedsPsiToAttack) {
    record.monster.psi = 0;
    record.stamina = 11;
    draws({});
    EXPECT_EQ(spell_psi_lance(&record), SPELL_DONE);
    EXPECT_EQ(record.stamina, 1);
    EXPECT_EQ(shown(), std::vector<std::string>{"This beast has no PSI to Attack"});
    // Now the payment leaves 0, and exhaustion is answered before the monster's missing PSI is
    // looked at.
    record.stamina = 10;
    EXPECT_EQ(spell_psi_lance(&record), SPELL_EXHAUSTED);
    EXPECT_EQ(drawn(), 0);
}

TEST_F(PsiLance, FailsBelowFourTenthsAgainstAStrongMind) {
    struct Case {
        int psi, r;
        bool fails;
    } cases[] = {{11, 40, true}, {11, 41, false}, {11, 0, true}, {10, 0, false}, {10, 40, false}};
    for (const Case &c : cases) {
        record.monster.psi = c.psi;
        // Set again for each case, because a lance that lands takes strength below zero.
        record.monster.strength = 0;
        record.combat_str = 0;
        // Keeps d well above 1, for example (1000 - 55) / 200 = 4.725 at PSI 11, so a lance that
        // doesn't fail isn't shielded instead.
        record.prowess = 1000; // d = (1000 - 5 psi) / 50 / 4 > 1
        draws({draw_mod(100, c.r)});
        int result = spell_psi_lance(&record);
        EXPECT_EQ(result == SPELL_FAILED, c.fails) << c.psi << " r " << c.r;
        EXPECT_EQ(result == SPELL_DONE, !c.fails);
        EXPECT_EQ(drawn(), 1);
        // Each lance costs 10, so the stamina is filled up again for the next case.
        record.stamina = 100;
    }
}

TEST_F(PsiLance, DamageTakesTwiceFromPsiAndOnceFromStrength) {
    // f 0.5: (0.5 * 50 * 34 - 5 * 30 + 0) / 50 * 0.25 = 3.5; the lance is 7.
    draws({draw_mod(100, 50)});
    EXPECT_EQ(spell_psi_lance(&record), SPELL_DONE);
    EXPECT_EQ(record.monster.psi, 13);
    // 10 - 3.5 = 6.5 is cut to 6.
    EXPECT_EQ(record.monster.strength, 6);
    EXPECT_EQ(record.stamina, 90);
    EXPECT_EQ(shown(), (std::vector<std::string>{"With my mind I battle thee for my life",
                                                 "The PSI Lance causes 7 damage"}));
}

TEST_F(PsiLance, ResultsAreLeftUnfloored) {
    // f 0.99: (0.99 * 50 * 100 - 25) / 50 * 0.25 = 24.625.
    record.monster.psi = 5;
    record.monster.strength = 0;
    record.combat_str = 100;
    draws({draw_mod(100, 99)});
    EXPECT_EQ(spell_psi_lance(&record), SPELL_DONE);
    // 5 - 49.25 = -44.25 and 0 - 24.625 are cut towards zero, so they become -44 and -24, not -45
    // and -25.
    EXPECT_EQ(record.monster.psi, -44);
    EXPECT_EQ(record.monster.strength, -24);
}

TEST_F(PsiLance, WeakLanceIsShielded) {
    record.combat_str = 1;
    draws({draw_mod(100, 50)});
    // d = (0.5 * 50 * 1 - 150) / 200 = -0.625, below the 1 that is needed. The stamina has been
    // paid by then and isn't given back.
    EXPECT_EQ(spell_psi_lance(&record), SPELL_SHIELDED);
    EXPECT_EQ(record.monster.psi, 20);
    EXPECT_EQ(record.stamina, 90);
}

class EnergyBolt : public CombatTest {
  protected:
    // Experience 5000 is the lowest that allows the bolt. PSI Str 113 and Combat Str 2 give a hurt
    // of 113 against a ward of 100 in cast(), so d is 13.
    void SetUp() override {
        CombatTest::SetUp();
        record.experience = 5000;
        record.psi_str = 113;
        record.combat_str = 2;
        record.monster.strength = 30;
        record.monster.psi = 20;
    }
    // Aimed to hit; r2 and r3 of 50 give d = 0.5 * 2 * psi_str - 0.5 * psi * 10.
    int cast() {
        // The numbers go to the aim, the hurt and the ward in that order. An aim draw of 0 hits,
        // since the bolt misses only when the aim is below the draw.
        draws({draw_mod(100, 0), draw_mod(100, 50), draw_mod(100, 50)});
        return spell_bolt(&record);
    }
};

TEST_F(EnergyBolt, BeyondThePlayerCostsNothing) {
    struct Case {
        int psi_str;
        double experience;
        bool beyond;
    } cases[] = {{77, 5000, false}, {76, 5000, true}, {77, 4999.99, true}};
    for (const Case &c : cases) {
        record.psi_str = c.psi_str;
        record.experience = c.experience;
        record.stamina = 100;
        // A draw of 99 makes an allowed bolt miss, so it ends after paying, with the monster
        // untouched.
        draws({draw_mod(100, 99)});
        EXPECT_EQ(spell_bolt(&record) == SPELL_BEYOND, c.beyond) << c.psi_str << " " << c.experience;
        EXPECT_EQ(record.stamina, c.beyond ? 100 : 80);
    }
    record.psi_str = 77;
    record.experience = 5000;
    // The bolt costs 20, so exactly 20 leaves nothing.
    record.stamina = 20;
    EXPECT_EQ(spell_bolt(&record), SPELL_EXHAUSTED);
}

TEST_F(EnergyBolt, AimDependsOnPsiStrAndTheClass) {
    // With PSI Str 80 the bolt hits for r1 % 100 up to 30, 41 or 46 by the PSI multiplier.
    struct Case {
        // The aim is 80 / 780 * (5 - psi_factor): about 0.308 for 2, 0.410 for 1 and 0.462 for
        // 0.5. Each pair of rows takes the last draw that hits and the first that misses.
        double psi_factor;
        int r1;
        bool hits;
    } cases[] = {{2, 30, true},  {2, 31, false},  {1, 41, true},
                 {1, 42, false}, {0.5, 46, true}, {0.5, 47, false}};
    for (const Case &c : cases) {
        keys("");
        record.psi_str = 80;
        record.psi_factor = c.psi_factor;
        record.stamina = 100;
        // r2 of 0 leaves no hurt, so the ward (r3) shields the beast whatever it is.
        draws({draw_mod(100, c.r1), draw_mod(100, 0), draw_any()});
        // Here SPELL_SHIELDED is the sign of a hit, because a miss returns SPELL_DONE before the
        // hurt is drawn.
        EXPECT_EQ(spell_bolt(&record), c.hits ? SPELL_SHIELDED : SPELL_DONE)
            << c.psi_factor << " r1 " << c.r1;
        EXPECT_EQ(drawn(), c.hits ? 3 : 1);
        EXPECT_EQ(headless_was_shown("Missed it !"), !c.hits);
        EXPECT_EQ(record.stamina, 80);
    }
}

TEST_F(EnergyBolt, DamageToStrengthAndAThirdToPsi) {
    struct Case {
        // PSI loses a third of d only when d is above 10, and all of d when there is no strength
        // to take it.
        int psi_str, strength, psi;
        int strength_after, psi_after;
    } cases[] = {
        {113, 30, 20, 17, 15}, // d 13: PSI 20 - 4.33, truncated
        {110, 30, 20, 20, 20}, // d exactly 10: PSI untouched
        {113, 0, 20, 0, 7},    // no strength: all of it to PSI
    };
    // Stamina isn't refilled between the cases: three bolts take it from 100 to 40, which is
    // enough.
    for (const Case &c : cases) {
        keys("");
        record.psi_str = c.psi_str;
        record.monster.strength = c.strength;
        record.monster.psi = c.psi;
        EXPECT_EQ(cast(), SPELL_DONE);
        EXPECT_EQ(record.monster.strength, c.strength_after) << c.psi_str << " " << c.strength;
        EXPECT_EQ(record.monster.psi, c.psi_after) << c.psi_str << " " << c.strength;
        EXPECT_EQ(drawn(), 3);
        EXPECT_FALSE(headless_was_shown("The beast dies screaming !"));
    }
    EXPECT_EQ(shown().back(), "It strikes home causing 13 damage");
}

TEST_F(EnergyBolt, FlooredAndTheBeastDies) {
    // d = 0.5 * 2 * 150 - 0.5 * 100 = 100 against strength 30 and PSI 10.
    record.psi_str = 150;
    record.monster.psi = 10;
    EXPECT_EQ(cast(), SPELL_DONE);
    // 30 - 100 and 10 - 33.3 both fall below zero; the floor brings them to 0, which the dying
    // message depends on.
    EXPECT_EQ(record.monster.strength, 0);
    EXPECT_EQ(record.monster.psi, 0);
    EXPECT_EQ(shown().back(), "The beast dies screaming !");
}
