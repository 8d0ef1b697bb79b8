package com.framework.common;

import java.util.ArrayList;
import java.util.List;

/**
 * What the app side was asked to do, one line per call ("Share.copyMgr|text"), with the name of
 * the thread that asked. The stand-ins of the app's classes record here so a test or the launcher
 * can see every call the game made.
 */
public final class HostCalls {
    /** One call: what was asked and on which thread. */
    public static final class Call {
        public final String line;
        public final String thread;

        Call(String line, String thread) {
            this.line = line;
            this.thread = thread;
        }
    }

    private static final List<Call> calls = new ArrayList<>();

    private HostCalls() {}

    static synchronized void record(String method, Object... arguments) {
        StringBuilder line = new StringBuilder(method);
        for (Object argument : arguments) {
            line.append('|').append(argument);
        }
        calls.add(new Call(line.toString(), Thread.currentThread().getName()));
        HostCalls.class.notifyAll();
    }

    public static synchronized List<Call> all() {
        return new ArrayList<>(calls);
    }

    public static synchronized List<String> lines() {
        List<String> lines = new ArrayList<>();
        for (Call call : calls) {
            lines.add(call.line);
        }
        return lines;
    }

    public static synchronized void clear() {
        calls.clear();
    }

    /** Runs `work` on a thread of its own, as the app's SDKs answer from theirs. */
    static void later(String threadName, long delayMillis, Runnable work) {
        Thread thread = new Thread(() -> {
            try {
                Thread.sleep(delayMillis);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return;
            }
            work.run();
        }, threadName);
        thread.setDaemon(true);
        thread.start();
    }
}
