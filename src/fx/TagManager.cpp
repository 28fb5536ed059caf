/*
 * Publishes the tag names through a static instance that is claimed on start, so a later start
 * replaces an earlier one.
 */
#include "fx/TagManager.h"

#include "platform/reflection.h"

namespace ls {

Instance<TagManager> TagManager::instance;

void TagManager::reflect(TypeBuilder<TagManager>& t) {
    t.field("Player", &TagManager::Player)
        .field("PlayerCollider", &TagManager::PlayerCollider)
        .field("Park", &TagManager::Park)
        .field("GameOver", &TagManager::GameOver);
}

void TagManager::on_start() {
    instance = this;
}

}  // namespace ls
