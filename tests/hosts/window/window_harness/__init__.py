"""What every window, unattended and terminal case shares: how a case is
listed, run, failed and skipped (cases), the programs it starts and waits
for (processes), the X servers of its own (servers), the Xlib calls it makes
itself (xlib), and the screenshots it compares with the capture tool's
frames (pictures)."""
