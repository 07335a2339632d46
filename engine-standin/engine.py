"""Stand-in engine: placeholder until the demo school lands."""
import sys
sys.exit(0)
