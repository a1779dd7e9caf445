#include "missions/Zidadid_Controler.h"

#include "flow/GameManager.h"
#include "flow/GlobalScripts.h"

void Zidadid_Controler::start() {
    enemycount = 0;
    totalenemy = 0;
    point_arrow_at(enemycount);
}

void Zidadid_Controler::Counter_enemy() { enemycount += 1; }

void Zidadid_Controler::point_arrow_at(int index) {}

BRAWL_COMPONENT(Zidadid_Controler)
