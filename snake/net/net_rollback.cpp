// The rollback driver.
#include "net/net_rollback.h"

namespace {

int slot_of(unsigned long call) {
    return static_cast<int>(call % NET_SAVE_SLOTS);
}

void save(NetRollback& r, unsigned long call) {
    const int slot = slot_of(call);
    if (r.ops->free != nullptr && r.slot_call[slot] != 0) {
        r.ops->free(r.game, slot);
    }
    r.ops->save(r.game, slot);
    r.slot_call[slot] = call;
}

// Saves the start of call and runs it with the keys the session holds for it.
void run(NetRollback& r, const NetLink& link, unsigned long call, bool again) {
    save(r, call);
    int keys[NET_LINK_KEYS_LIMIT];
    const int count = net_link_keys(link, call, keys);
    r.used_real[slot_of(call)] = net_link_remote_known(link, call);
    r.ops->advance(r.game, call, keys, count, again);
}

}  // namespace

void net_rollback_start(NetRollback& r, const NetGameOps& ops, void* game) {
    r = NetRollback{};
    r.ops = &ops;
    r.game = game;
}

void net_rollback_correct(NetRollback& r, NetLink& link) {
    const unsigned long ran = r.next - 1;
    // The first call that ran on a prediction that the real keys contradict. The prediction is
    // no key, so a call whose real keys are none was run right.
    unsigned long first = 0;
    for (unsigned long call = r.settled + 1; call <= ran && net_link_remote_known(link, call);
         ++call) {
        if (!r.used_real[slot_of(call)] && net_link_remote_count(link, call) > 0) {
            first = call;
            break;
        }
    }
    if (first != 0 && r.slot_call[slot_of(first)] == first) {
        r.ops->load(r.game, slot_of(first));
        const unsigned long calls = ran - first + 1;
        ++r.rollbacks;
        r.calls_run_again += calls;
        r.longest = calls > r.longest ? calls : r.longest;
        for (unsigned long call = first; call <= ran; ++call) {
            run(r, link, call, true);
        }
    }
    const unsigned long confirmed = net_link_confirmed(link);
    unsigned long last = confirmed < ran ? confirmed : ran;
    if (r.hold != 0 && last > r.hold) {
        last = r.hold;
    }
    if (last > r.settled) {
        r.settled = last;
    }
    // Digests of the starts of calls whose every earlier call is settled.
    const unsigned long digest_last = r.hold != 0 && r.hold < r.next ? r.hold : r.next;
    for (unsigned long call = (r.digest_done / NET_UDP_DIGEST_CALLS + 1) * NET_UDP_DIGEST_CALLS;
         call <= r.settled + 1 && call <= digest_last; call += NET_UDP_DIGEST_CALLS) {
        if (call == r.next) {
            save(r, call);  // the present state is the start of the next call
        }
        if (r.slot_call[slot_of(call)] == call) {
            net_link_digest(link, call, r.ops->digest(r.game, slot_of(call)));
        }
        r.digest_done = call;
    }
}

void net_rollback_run_again(NetRollback& r, const NetLink& link, unsigned long first) {
    for (unsigned long call = first; call < r.next; ++call) {
        run(r, link, call, true);
    }
}

bool net_rollback_can_advance(const NetRollback& r, const NetLink& link) {
    return r.next == link.next_call && net_link_can_begin(link);
}

void net_rollback_advance(NetRollback& r, NetLink& link) {
    net_link_begin_call(link);
    run(r, link, r.next, false);
    ++r.next;
}
